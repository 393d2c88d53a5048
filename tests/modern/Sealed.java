// Sealed types: permitted subclasses, records among them.
public class Sealed {
  sealed interface Shape permits Circle, Square {}

  record Circle(double r) implements Shape {}

  static final class Square implements Shape {
    final double side;

    Square(double side) { this.side = side; }
  }

  static double area(Shape s) {
    if (s instanceof Circle c) return Math.round(Math.PI * c.r() * c.r());
    return ((Square) s).side * ((Square) s).side;
  }

  public static void main(String[] args) {
    System.out.println(area(new Circle(1)) + " " + area(new Square(2)));
  }
}
