// Records: components, a compact constructor, a static factory.
public class Records {
  record Point(int x, int y) {
    Point {
      if (x < 0) throw new IllegalArgumentException("x");
    }

    static Point origin() { return new Point(0, 0); }

    int sum() { return x + y; }
  }

  public static void main(String[] args) {
    Point p = new Point(3, 4);
    System.out.println(p + " " + p.sum() + " " + Point.origin().equals(new Point(0, 0)));
  }
}
