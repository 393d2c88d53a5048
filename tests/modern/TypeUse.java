// Type-use annotations: on type arguments, array levels, casts and throws.
import java.lang.annotation.ElementType;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.lang.annotation.Target;
import java.util.ArrayList;
import java.util.List;

public class TypeUse {
  @Retention(RetentionPolicy.RUNTIME)
  @Target(ElementType.TYPE_USE)
  @interface NonNull {}

  static @NonNull String greet(@NonNull String who) throws @NonNull RuntimeException {
    return "hello " + who;
  }

  public static void main(String[] args) throws Exception {
    List<@NonNull String> names = new ArrayList<>();
    names.add("duke");
    String @NonNull [] copy = names.toArray(new String[0]);
    Object o = copy[0];
    System.out.println(greet((@NonNull String) o));
    System.out.println(TypeUse.class.getDeclaredMethod("greet", String.class)
        .getAnnotatedReturnType().isAnnotationPresent(NonNull.class));
  }
}
