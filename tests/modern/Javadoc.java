/**
 * The program's only class. It's a test of the reader's comments: the cipher's
 * key and a {@link String}'s length, "quoted" text, and a // that hides nothing.
 * @see Object#toString()
 */
public class Javadoc {
  /** Returns the user's name; {@code it's} {@literal @none}. */
  static String name() { return "javadoc"; }

  /* a block comment with an apostrophe: don't /* nest */
  public static void main(String[] args) {
    System.out.println(name() /* it's */ + " ok");
  }
}
