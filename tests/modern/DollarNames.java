// "$" inside names: fields, locals, a nested class and a method.
public class DollarNames {
  static int my$count = 3;

  static class Inner$Part {
    int a$1 = 4;
  }

  static int twice$(int x$) { return 2 * x$; }

  public static void main(String[] args) {
    int local$ = my$count + new Inner$Part().a$1;
    System.out.println("sum " + local$ + ", twice " + twice$(local$));
  }
}
