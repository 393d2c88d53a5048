// tests/convert_test.cpp: conversions through the real binary: which output line each
// source line becomes and how it is tagged, line terminators, definitions, macro
// expansion with its errors and runaway guards, and conditional sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

struct ConvertCase {
  const char* what;
  std::vector<std::string> defines;  // switches before the file names
  // A std::string, not a char pointer, because the NUL rows pass an explicit length:
  // std::string("a\r\0\nb", 5) keeps the bytes after the NUL, which a C string would cut off.
  std::string source;                // in.java
  const char* output;                // output lines joined by '|'
  const char* tags;                  // tag numbers, or null when not checked
};

// Converts c.source as in.java with a tag file and checks a complete run.
void expectConverted(const ConvertCase& c) {
  SCOPED_TRACE(c.what);
  RunTool tool;
  // A failed ASSERT returns from this helper only, so the loop in the calling test still goes on
  // to the next row.
  ASSERT_TRUE(tool.write("in.java", c.source));
  std::vector<std::string> args = c.defines;
  // Positional order matters: input, output, tag. The tag file is requested even when c.tags is
  // null, so a null skips only the comparison further down.
  for (const char* a : {"in.java", "out.java", "out.tag"}) args.push_back(a);
  EXPECT_EQ(0, tool.run(args));
  // A good run also prints its elapsed time, which differs from run to run, so the masked console
  // text is compared here.
  EXPECT_EQ(RunTool::started("in.java", "out.java") + RunTool::finished(), tool.maskedConsole());
  EXPECT_EQ(RunTool::lines(c.output), tool.read("out.java"));
  if (c.tags) {
    EXPECT_EQ(RunTool::tags("in.java", c.tags), tool.read("out.tag"));
  }
}

// A marker completes the line before it, tagged with that line's number; the end
// of the input completes the last line with its own number.
const ConvertCase kTagCases[] = {
    {"two lines", {}, "a\r\nb", "|a|b", "0 1 2"},
    {"one line", {}, "a", "|a", "0 1"},
    {"empty file", {}, "", "", "0"},
    {"skipped section leaves no lines", {}, "#ifdef X\r\na\r\n#endif\r\nb", "||b", "0 3 4"},
    {"blank as directive word", {}, "# define X 1", "| X 1", "0 1"},
    {"word is the blank, b dropped", {}, "a # b", "|a ", "0 1"},
    {"# at line end joins two lines", {}, "a#\r\nb c", "|a c", "0 2"},
    {"endif2 is no directive", {}, "#endif2 x", "|x", "0 1"},
    {"block comment over three lines", {}, "a /* 1\r\n2\r\n3 */ b\r\nc", "|a  b|c", "0 3 4"},
    {"unknown pragma on the last line", {}, "a\r\n#pragma foo", "|a|", "0 1 2"},
    {"undefine leaves a constant", {}, "enum { E };\r\n#undefine E\r\nE", "|||0", "0 1 2 3"},
    {"literal over a line end", {}, "x = \"ab\r\n\";", "|x = \"ab|\";", "0 1 2"},
    // Every output line of a multi-line macro names the line of its use, whether
    // text stands before it or not; a literal continued inside the value keeps
    // the number of the line before.
    {"multi-line macro",
     {},
     "#define MUL(a) (a) *\\\r\n  2 *\\\r\n  3\r\nq\r\nr\r\ns\r\nt\r\nx = MUL(3);\r\nMUL(4);\r\nz",
     "|q|r|s|t|x = (3) *|  2 *|  3;|(4) *|  2 *|  3;|z",
     "0 4 5 6 7 8 8 8 9 9 9 10"},
    {"-d value with a line feed", {"-dV=1\n2"}, "a\r\nb V c\r\nd", "|a|b 1|2 c|d", "0 1 2 2 3"},
    {"literal inside a multi-line value",
     {},
     "#define S \"a\\\r\nb\"\r\nq\r\nx = S;",
     "|q|x = \"a\\|b\";",
     "0 3 3 4"},
};

TEST(Convert, TagNumbering) {
  for (const ConvertCase& c : kTagCases) expectConverted(c);
}

// Any terminator in, CR LF out; a final terminator adds no line.
const ConvertCase kLineEndCases[] = {
    {"CR LF", {}, "a\r\nb", "|a|b", "0 1 2"},
    {"LF", {}, "a\nb", "|a|b", "0 1 2"},
    {"CR", {}, "a\rb", "|a|b", "0 1 2"},
    {"LF CR", {}, "a\n\rb", "|a|b", "0 1 2"},
    {"final CR LF", {}, "a\r\nb\r\n", "|a|b", "0 1 2"},
    {"final LF CR", {}, "a\n\rb\n\r", "|a|b", "0 1 2"},
    {"CR then CR LF", {}, "a\r\r\nb", "|a||b", "0 1 2 3"},
    {"two LF", {}, "a\n\nb", "|a||b", "0 1 2 3"},
    {"two LF CR", {}, "a\n\r\n\rb", "|a||b", "0 1 2 3"},
    {"NUL inside CR LF", {}, std::string("a\r\0\nb", 5), "|a|b", "0 1 2"},
    {"NUL bytes dropped", {}, std::string("a\0b\0", 4), "|ab", "0 1"},
};

// Two different terminator bytes in a row pair up from the left as one line end. So "a\n\r\n\rb"
// is LF CR twice and gives one blank line; reading it as LF, CR LF, CR would give two. Equal bytes
// do not pair: in "a\r\r\nb" the first CR stands alone and CR LF follows.
TEST(Convert, LineTerminators) {
  for (const ConvertCase& c : kLineEndCases) expectConverted(c);
}

const ConvertCase kDefineCases[] = {
    {"plain value", {}, "#define MAX 100\r\nMAX", "|100", "0 2"},
    {"empty value counts as defined",
     {},
     "#define EMPTY\r\n#ifdef EMPTY\r\nyes\r\n#endif",
     "||yes|",
     "0 2 3 4"},
    {"parameters", {}, "#define F(a, b) a*b\r\nF(2,3)", "|2*3", nullptr},
    {"blank before ( : no parameters", {}, "#define F (a) a\r\nF", "|(a) a", nullptr},
    {"inner blanks kept, comment gone", {}, "#define X  1 + 2   // c\r\n[X]", "|[1 + 2]", nullptr},
    // Both lines of a multi-line value name the line of its use.
    {"continuation keeps the line feed", {}, "#define V 1 \\\r\n  2\r\nV", "|1 |  2", "0 3 3"},
    {"blank after backslash ends", {}, "#define W 1 \\ \r\nW", "|1 \\", "0 2"},
    {"comment after backslash continues", {}, "#define V 1 \\/*c*/\r\n2\r\nV", "|1 |2", "0 3 3"},
    {"blank after comment ends", {}, "#define V 1 \\/*c*/ \r\nV", "|1 \\", nullptr},
    {"redefine, undefine",
     {},
     "#define X 1\r\n#define X 2\r\nX\r\n#undefine X\r\nX\r\n#undefine Y",
     "|2||X|",
     "0 3 4 5 6"},
    {"other token after name", {}, "#define A+1\r\nA", "|1|", "0 1 2"},
    {"define as last token", {}, "a\r\n#define", "|a|", "0 1 2"},
    {"undef is no directive", {"-dX=1"}, "#undef X\r\nX", "|1|1", "0 1 2"},
};

TEST(Convert, DefinitionDirectives) {
  for (const ConvertCase& c : kDefineCases) expectConverted(c);
}

// Arguments lose leading blanks but keep trailing ones, and commas inside nested parentheses do
// not split them. An empty argument is not counted, so F(,x) suits a macro with one parameter. In
// the x10 row the 0 of 0x10 is copied by itself, which leaves x10 to be matched as the parameter:
// 0 followed by 5 gives 05.
const ConvertCase kExpandCases[] = {
    {"macro", {}, "#define N 10\r\na[N]", "|a[10]", nullptr},
    {"used before its define", {}, "N\r\n#define N 10", "|N|", "0 1 2"},
    {"replacement read again", {}, "#define A B\r\n#define B 1\r\nA", "|1", nullptr},
    {"MAX",
     {},
     "#define MAX(a,b) ((a)>(b)?(a):(b))\r\nMAX(x, y+1)",
     "|((x)>(y+1)?(x):(y+1))",
     nullptr},
    {"nested parentheses in an argument",
     {},
     "#define F(a,b) [a;b]\r\nF((a,b), c)",
     "|[(a,b);c]",
     nullptr},
    {"parameter inside a literal", {}, "#define S(x) \"x\"\r\nS(abc)", "|\"abc\"", nullptr},
    // An output line is tagged with the line its first code was emitted on.
    {"argument over two lines", {}, "#define F(a) [a]\r\nF(x\r\ny)", "|[x|y]", "0 3 3"},
    {"call over two lines", {}, "#define F(a) [a]\r\na F(x\r\ny)", "|a [x|y]", "0 2 3"},
    {"empty value disappears", {}, "#define E\r\na E b", "|a  b", nullptr},
    {"trailing blanks of arguments stay",
     {},
     "#define F(a,b) [a][b]\r\nF( x , y )",
     "|[x ][y ]",
     nullptr},
    {"empty argument dropped", {}, "#define F(a) [a]\r\nF(,x)", "|[x]", nullptr},
    {"call inside an argument", {}, "#define P(x) x\r\nP(P(1))", "|1", nullptr},
    {"call inside a call", {}, "#define M(a,b) (a+b)\r\nM(1, M(2,3))", "|(1+(2+3))", nullptr},
    {"twice-named parameter takes the later", {}, "#define D(a,a) a\r\nD(1,2)", "|2", nullptr},
    {"blank inside a parameter name", {}, "#define J(a b) ab\r\nJ(7)", "|7", nullptr},
    {"digits copied one by one", {}, "#define H(x10) 0x10\r\nH(5)", "|05", nullptr},
    {"-d value expands", {"-dN=3"}, "a[N]", "|a[3]", nullptr},
};

TEST(Convert, MacroExpansion) {
  for (const ConvertCase& c : kExpandCases) expectConverted(c);
}

// Skipped lines produce no output, and neither does the directive that starts the skipping; a
// directive after which text is active leaves an empty line with its own number. Each #else flips
// the state again: with A defined, 1 is kept, 2 skipped and 3 kept. Inside a skipped section
// nested conditionals are still matched up, so an inner #else or #endif does not act on the outer
// one, even when the inner name is defined.
const ConvertCase kSectionCases[] = {
    {"ifdef undefined", {}, "#ifdef X\r\na\r\n#endif\r\nb", "||b", "0 3 4"},
    {"ifndef undefined", {}, "#ifndef X\r\na\r\n#endif\r\nb", "||a||b", "0 1 2 3 4"},
    {"else skipped", {"-dX"}, "#ifdef X\r\na\r\n#else\r\nc\r\n#endif\r\nz", "||a||z", "0 1 2 5 6"},
    {"nested inside inactive",
     {"-dD"},
     "#ifdef U\r\n#ifdef D\r\na\r\n#else\r\nb\r\n#endif\r\n#else\r\nc\r\n#endif\r\nz",
     "||c||z",
     "0 7 8 9 10"},
    {"two else, defined",
     {"-dA"},
     "#ifdef A\r\n1\r\n#else\r\n2\r\n#else\r\n3\r\n#endif\r\n4",
     "||1||3||4",
     "0 1 2 5 6 7 8"},
    {"two else, undefined",
     {},
     "#ifdef A\r\n1\r\n#else\r\n2\r\n#else\r\n3\r\n#endif\r\n4",
     "||2||4",
     "0 3 4 7 8"},
    {"stray endif", {}, "#endif\r\na", "||a", "0 1 2"},
    {"stray else", {}, "#else\r\na\r\n#endif\r\nb", "||b", "0 3 4"},
    {"if and elif change nothing", {}, "#if 0\r\na\r\n#elif 1\r\nb", "| 0|a| 1|b", "0 1 2 3 4"},
    {"name on the next line", {"-dX"}, "#ifdef\r\nX\r\na\r\n#endif", "||a|", "0 2 3 4"},
    {"constant is not defined",
     {},
     "enum { E };\r\n#ifdef E\r\na\r\n#else\r\nb\r\n#endif",
     "|||b|",
     "0 1 4 5 6"},
    {"define in inactive section", {}, "#ifdef U\r\n#define Q 1\r\n#endif\r\nQ", "||Q", "0 3 4"},
};

TEST(Convert, ConditionalSections) {
  for (const ConvertCase& c : kSectionCases) expectConverted(c);
}

struct FailCase {
  const char* source;
  const char* message;  // format with the file name and the line
  int line;
};

// The parenthesis must follow the macro name directly, so "F (1)" fails just like a bare F. H()
// has too few arguments because an empty one is not counted. The last three rows would never
// finish without a guard: A gives A+1, which contains A again, and trips the count, while F(x x)
// doubles its argument each round (a, a a, a a a a) and reaches the size limit first.
const FailCase kFailCases[] = {
    {"#define F(a) a\r\nF (1)", Messages::kMsgBadCall, 2},
    {"#define F(a) a\r\nF", Messages::kMsgBadCall, 2},
    {"#define G(a,b,c) a\r\nG(1)", Messages::kMsgTooFewArgs, 2},
    {"#define G(a,b,c) a\r\nG(1,2)", Messages::kMsgTooFewArgs, 2},
    {"#define H(a) a\r\nH()", Messages::kMsgTooFewArgs, 2},
    {"#define G(a,b,c) a\r\nG(1,\r\n2)", Messages::kMsgTooFewArgs, 3},
    {"#define G(a,b,c) a\r\nG(1,2,3,4)", Messages::kMsgArgsMismatch, 2},
    {"#define K(a,,b) a\r\nK(1,2)", Messages::kMsgArgsMismatch, 2},
    {"#define A A+1\r\nx = A;", Messages::kMsgExpansionCount, 2},
    {"#define A B\r\n#define B A\r\nA", Messages::kMsgExpansionCount, 3},
    {"#define F(x) F(x x)\r\nF(a);", Messages::kMsgExpansionSize, 2},
};

// Unlike a wrong command line, which ends with status 255, an error in the source ends with status
// 1.
TEST(Convert, MacroErrorsFailTheRun) {
  for (const FailCase& c : kFailCases) {
    SCOPED_TRACE(c.source);
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", c.source));
    // Asking for a tag file as well lets the folder check below prove that neither result is left
    // behind.
    EXPECT_EQ(1, tool.run({"in.java", "out.java", "out.tag"}));
    // A failed run prints no elapsed time, so the raw console can be compared: the specific
    // message with file and line comes first, then the general failure line.
    EXPECT_EQ(RunTool::started("in.java", "out.java") +
                  RunTool::format(c.message, "in.java", c.line) + Messages::kMsgConvertFailed,
              tool.console());
    EXPECT_EQ("in.java", tool.listing());  // nothing saved
  }
}

}  // namespace
