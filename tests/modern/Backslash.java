// Literals that end in an escaped backslash.
public class Backslash {
  public static void main(String[] args) {
    char c = '\\';
    String path = "C:\\";
    String both = "\\\"" + '\'';
    System.out.println(c + " " + path + " " + both + " " + path.length());
  }
}
