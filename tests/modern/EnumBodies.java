// Java enums: constants with bodies, fields, a constructor and an abstract method.
public class EnumBodies {
  enum Op {
    PLUS("+") {
      int apply(int a, int b) { return a + b; }
    },
    TIMES("*") {
      int apply(int a, int b) { return a * b; }
    };

    final String sign;

    Op(String sign) { this.sign = sign; }

    abstract int apply(int a, int b);
  }

  enum Color { RED, GREEN, BLUE }

  public static void main(String[] args) {
    for (Op op : Op.values()) System.out.println("6 " + op.sign + " 7 = " + op.apply(6, 7));
    System.out.println(Color.valueOf("GREEN").ordinal() + " of " + Color.values().length);
  }
}
