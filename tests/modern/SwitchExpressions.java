// Switch expressions: arrows, several labels, yield.
public class SwitchExpressions {
  enum Day { MON, SAT, SUN }

  static String kind(Day d) {
    return switch (d) {
      case SAT, SUN -> "weekend";
      default -> {
        String s = "week";
        yield s + "day";
      }
    };
  }

  public static void main(String[] args) {
    for (Day d : Day.values()) System.out.println(d + " " + kind(d));
    int n = 2;
    System.out.println(switch (n) { case 1 -> "one"; case 2 -> "two"; default -> "many"; });
  }
}
