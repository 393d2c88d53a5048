package app.shapes;

/** Seed for fuzz_classfile: a class in a package of the module, with a nested interface. */
public final class Point implements Comparable<Point> {
  public interface Visitor { void visit(Point p); }
  private final int x;
  private final int y;
  public Point(int x, int y) { this.x = x; this.y = y; }
  @Override
  public int compareTo(Point o) { return Integer.compare(x * x + y * y, o.x * o.x + o.y * o.y); }
  public void accept(Visitor v) { v.visit(this); }
}
