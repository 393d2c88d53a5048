// Unicode escapes in literals and in a name.
public class UnicodeEscapes {
  public static void main(String[] args) {
    String s = "\u0041\u00e9\u3042";
    char c = '\u0042';
    int \u0061b = 7;
    System.out.println(s.length() + " " + (int) s.charAt(1) + " " + c + " " + ab);
  }
}
