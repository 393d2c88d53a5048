// Current Java that only the modern syntax keeps: annotations, a Java enum and a
// text block, beside a function name marked for renaming.
public class Modern {
  enum Mood { CALM, BRAVE }

  @Override
  public String toString() { return "modern"; }

  static String $greet() {
    return """
        it's "%s" // not a comment
        """.formatted(Mood.BRAVE + " " + new Modern());
  }

  public static void main(String[] args) { System.out.print($greet()); }
}
