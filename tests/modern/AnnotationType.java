// An annotation type of its own with members, defaults and an array member.
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;

@AnnotationType.Version(major = 2, tags = {"a", "b"})
public class AnnotationType {
  @Retention(RetentionPolicy.RUNTIME)
  public @interface Version {
    int major();
    int minor() default 7;
    String[] tags() default {};
  }

  public static void main(String[] args) {
    Version v = AnnotationType.class.getAnnotation(Version.class);
    System.out.println(v.major() + "." + v.minor() + " " + String.join(",", v.tags()));
  }
}
