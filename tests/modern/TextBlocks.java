// Text blocks holding what a preprocessor would act on elsewhere.
public class TextBlocks {
  public static void main(String[] args) {
    String text = """
        #define NOT_A_MACRO 1
        #ifdef NOTHING
        // not a comment, @not a marker, $nor this
        an "odd quote, and /* no comment */ either
        escaped \""" quotes and a backslash \\
        #endif
        """;
    System.out.print(text);
    System.out.println("""
        one line""");
  }
}
