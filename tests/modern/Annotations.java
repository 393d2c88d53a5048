// Annotations with arguments, read back by reflection.
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;

public class Annotations {
  @Retention(RetentionPolicy.RUNTIME)
  @interface Note {
    String value();
    int level() default 1;
  }

  @Note(value = "first", level = 3)
  static void first() {}

  @Note("second")
  @Deprecated(since = "9", forRemoval = false)
  static void second() {}

  @SuppressWarnings({"unchecked", "rawtypes"})
  public static void main(String[] args) throws Exception {
    for (String name : new String[] {"first", "second"}) {
      Note n = Annotations.class.getDeclaredMethod(name).getAnnotation(Note.class);
      System.out.println(name + ": " + n.value() + " " + n.level());
    }
    System.out.println(Annotations.class.getDeclaredMethod("second").isAnnotationPresent(Deprecated.class));
  }
}
