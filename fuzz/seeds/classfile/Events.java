// Seed for fuzz_classfile: lambdas, method references and string concatenation
// (invokedynamic, method handles and types), constants of every width, an enum
// with bodies, generics, annotations, inner, local and anonymous classes.
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Function;
import java.util.function.Supplier;

public class Events<T extends Comparable<T>> {
  @Retention(RetentionPolicy.RUNTIME)
  @interface Tag {
    String value() default "event";
    int[] codes() default {1, 2};
  }

  enum Kind {
    START {
      @Override
      String label() { return "start"; }
    },
    STOP;

    String label() { return name().toLowerCase(); }
  }

  static final long BIG = 1234567890123L;
  static final double RATIO = 2.718281828;
  static final float HALF = 0.5f;
  static final int LARGE = 100000;
  private final List<T> items = new ArrayList<>();

  @Tag(value = "add", codes = {3})
  void add(T item) throws IllegalStateException {
    if (item == null) throw new IllegalStateException("no item at " + BIG + "/" + RATIO);
    items.add(item);
  }

  T largest() {
    return items.stream().max(Comparable::compareTo).orElse(null);
  }

  class Counter {
    int count;
    void bump() { count += items.size(); }
  }

  static String describe(Object o) {
    Supplier<String> s = () -> "object " + o + " " + HALF;
    Function<String, Integer> length = String::length;
    Runnable r = new Runnable() {
      public void run() { System.out.println(s.get()); }
    };
    r.run();
    class Local {
      int twice(int v) { return v * 2 + LARGE; }
    }
    switch (o.toString()) {
      case "a": return "letter";
      case "bb": return "pair " + length.apply("bb");
      default: return s.get() + new Local().twice(3);
    }
  }

  public static void main(String[] args) throws Exception {
    Events<String> e = new Events<>();
    e.add("x");
    try (java.io.StringReader reader = new java.io.StringReader("r")) {
      System.out.println(describe(e.largest()) + Kind.START.label() + reader.read());
    }
  }
}
