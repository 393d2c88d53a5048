// Seed for fuzz_classfile: a sealed interface (PermittedSubclasses), records
// (Record, bootstrap methods for their methods), an interface with default,
// static and private methods, a nest of classes.
public sealed interface Shapes permits Shapes.Circle, Shapes.Square {
  record Circle(double radius) implements Shapes {
    public double area() { return Math.PI * radius * radius; }
  }

  record Square(long side) implements Shapes {
    public Square {
      if (side < 0) throw new IllegalArgumentException("side " + side);
    }
    public double area() { return side * side; }
  }

  double area();

  default String show() { return name() + " " + area(); }

  private String name() { return getClass().getSimpleName(); }

  static Shapes of(long side) { return side > 0 ? new Square(side) : new Circle(1.5); }
}
