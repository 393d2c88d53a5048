// engine/TCconvert_expand_test.cpp: macro and enum-constant replacement, argument
// collection and binding with their three messages, and the guards that stop
// expansions making no progress through the source.
#include "engine/ConvertFixture.h"

#include <string>

namespace {

struct ExpandCase {
  const char* source;  // the input text, named "m"
  const char* output;  // output lines joined with '|'
};

const ExpandCase kCases[] = {
    {"enum { A, B, RED };\nx = RED;", "||x = 2;"},
    {"#define RED 9\nenum { RED };\nx = RED;", "||x = 0;"},  // the constant wins
    {"#define N 10\na[N]", "|a[10]"},
    {"N\n#define N 10\nN", "|N|10"},        // not replaced before its definition
    {"#define A B\n#define B 1\nA", "|1"},  // the replacement is read again
    {"#define MAX(a,b) ((a)>(b)?(a):(b))\nMAX(x, y+1)", "|((x)>(y+1)?(x):(y+1))"},
    {"#define F(a,b) [a][b]\nF((a,b), c)", "|[(a,b)][c]"},
    {"#define S(x) \"x\"\nS(abc)", "|\"abc\""},          // a parameter inside quotes too
    {"#define E\na E b", "|a  b"},                       // an empty value disappears
    {"#define F(a,b) [a][b]\nF( x , y )", "|[x ][y ]"},  // trailing blanks stay
    {"#define F(a) [a]\nF(,x)", "|[x]"},                 // empty arguments are dropped
    {"#define F(a,a) [a]\nF(1,2)", "|[2]"},              // a repeated name takes the later
    {"#define F(x) 0x\nF(1)", "|01"},                    // 0x is a digit and a name
    {"#define F(a,b) a b\nF(b,1)", "|b 1"},              // an argument is not scanned again
    {"#define F(a b) [ab]\nF(1)", "|[1]"},               // blanks inside a name are skipped
    {"#define F(a) ab a_ a1 a\nF(X)", "|ab a_ a1 X"},    // whole identifiers only
    {"#define F(a) [a]\nF(1,", "|[1]"},                  // cut short: what was complete binds
    {"#define F(a) [a]\nF(1) + F(2);", "|[1] + [2];"},
    {"#define ONE 1\n#define F(a) a+a\nF(ONE)", "|1+1"},  // arguments expand after
    {"#define X 1\n\"X\" X", "|\"X\" 1"},                 // a literal in the source is text
    // No painting of names: inner calls expand when the result is read again.
    {"#define P(x) x\nP(P(1))", "|1"},
    // "*/" is one token in an argument: the "/" after it opens no comment.
    {"#define F(a) [a]\nx F(x*//y) z", "|x [x*//y] z"},
    // A parameter list is parsed where it is defined: a redefinition binds by its
    // own list, the calls after it token by token and by plan alike.
    {"#define F(a,b) [a-b]\nF(1,2) F(3,4)\n#define F(b) <b>\nF(5) F(6)", "|[1-2] [3-4]|<5> <6>"},
    {"#define F(a) [a]\nF(1) F(2)\n#define F x\nF(3)\n#define F(a,b) a\nF(4,5) F(6,7)", "|[1] [2]|x(3)|4 6"},
    {"#define MAX(a,b) ((a)>(b)?(a):(b))\nMAX(a, MAX(b,c))",
     "|((a)>(((b)>(c)?(b):(c)))?(a):(((b)>(c)?(b):(c))))"},
};

class ExpandTest : public ConvertFixture {};

TEST_F(ExpandTest, ReplacesAndReadsAgain) {
  for (const ExpandCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_TRUE(succeeded());
    EXPECT_EQ("", console());
  }
}

// A value without parameters whose text is plain through and through goes out in
// one step (both ways of the fixture must agree); what follows it may still take
// its last token, and a changed table changes what it gives.
TEST_F(ExpandTest, PlainValuesGiveWhatReadingThemAgainGives) {
  const ExpandCase kPlainCases[] = {
      {"#define SL /\nx SL* c */y", "|x y"},            // "/" and "*" open a comment
      {"#define ST *\nx ST/* c */y", "|x */* c */y"},   // "*" and "/" make "*/"
      {"#define SL /\nx SL/ y\nz", "|x |z"},             // "/" and "/": a line comment
      {"#define A 1\n#define B (A + A)\n#define C B*B\nx = C;", "|x = (1 + 1)*(1 + 1);"},
      {"#define A 1\n#define B A\nB\n#define A 2\nB\n#undefine A\nB", "|1|2||A"},
      {"enum { R, G };\n#define C G\nC", "||1"},
      {"#define S \"a\\\\\"b\"\n#define T S S\nT;", "|\"a\\\\\"b\" \"a\\\\\"b\";"},
      {"#define F(a) [a]\n#define G F\nG(1) G(2)", "|[1] [2]"},
      {"#define E\n#define D E E\na D b", "|a   b"},
      {"#define H #\nH define X 1\nX", "| X 1|X"},
      {"#define EN enum\nEN { P, Q };\nQ", "||1"},
      {"#define W \x82\xA0\nW\x82\xA0 W", "|\x82\xA0\x82\xA0 \x82\xA0"},
      // Later uses, which go out as known bytes unless what follows may join.
      {"#define SL /\nSL SL SL* c */y", "|/ / y"},
      {"#define ST *\nST ST ST/* c */y", "|* * */* c */y"},
      {"#define SL /\nSL SL SL/ y\nz", "|/ / |z"},
      {"#define N 5\nN N N.5 N;", "|5 5 5.5 5;"},
      {"#define W \x82\xA0\nW W W\x82\xA0 W", "|\x82\xA0 \x82\xA0 \x82\xA0\x82\xA0 \x82\xA0"},
      {"#define E\nE E E E;", "|   ;"},
      // Names inside the result of a call.
      {"#define N 5\n#define F(a) (a + N)\nF(1) F(2) F(3)", "|(1 + 5) (2 + 5) (3 + 5)"},
      {"#define SL /\n#define F(a) SL*a*/x\nF(1) F(2) F(3)", "|x x x"},
      // A line comment made in replacement text ends the source line behind it.
      {"#define ST * /\n#define B ST/\nB };\nz", "|* |z"},
  };
  for (const ExpandCase& c : kPlainCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_TRUE(succeeded());
  }
}

// The line break inside a call stays in the argument and completes a line when
// the replacement is read; later lines keep their own numbers.
TEST_F(ExpandTest, CallOverTwoLinesKeepsItsLineBreak) {
  EXPECT_EQ("|x [1][|2] y|z", convert("#define F(a,b) [a][b]\nx F(1,\n2) y\nz"));
  EXPECT_EQ("m\t|m\t:2|m\t:3|m\t:4", tags());
}

struct FailureCase {
  const char* source;  // the input text, named "m"
  const char* format;  // the message printed
  int line;            // the line counter it names
};

const FailureCase kFailures[] = {
    {"#define F(a) a\nF (1)", Messages::kMsgBadCall, 2},  // no blank allowed
    {"#define F(a) a\nF", Messages::kMsgBadCall, 2},      // end of the input
    {"#define F(a) a\n#define X F\nX 1", Messages::kMsgBadCall, 3},
    {"#define G(a,b,c) a\nG(1)", Messages::kMsgTooFewArgs, 2},
    {"#define G(a,b,c) a\nG(1,2)", Messages::kMsgTooFewArgs, 2},  // one short
    {"#define H(a) a\nH()", Messages::kMsgTooFewArgs, 2},
    {"#define F(a) [a]\nF(1", Messages::kMsgTooFewArgs, 2},  // begun, not complete
    {"#define G(a,b,c) a\nG(1,2,3,4)", Messages::kMsgArgsMismatch, 2},
    {"#define G(a,,b) a\nG(1,2,3)", Messages::kMsgArgsMismatch, 2},  // empty name
    {"#define B(),B(*//,", Messages::kMsgArgsMismatch, 1},  // the argument "*//"
    // Later calls of a macro are checked as the first one is.
    {"#define G(a,b,c) a\nG(1,2,3) G(1,2,3) G(1)", Messages::kMsgTooFewArgs, 2},
    {"#define G(a,b,c) a\nG(1,2,3) G(1,2,3) G(1,2,3,4)", Messages::kMsgArgsMismatch, 2},
    // The counter names the line the offending token stood on.
    {"#define F(a,b) a\nF(1,\n2) F (3)", Messages::kMsgBadCall, 3},
};

// A redefinition's parameter list is parsed again, though the old one had a plan.
TEST_F(ExpandTest, RedefinedListIsCheckedByItself) {
  EXPECT_EQ("|1 2", convert("#define G(a) a\nG(1) G(2)\n#define G(a,b) a\nG(3)"));
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(ConvertFixture::message(Messages::kMsgTooFewArgs, "m", 4), console());
}

TEST_F(ExpandTest, ArgumentErrorsPrintTheirMessageAndFail) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.source);
    // Text pending at the failure is written nowhere: only line 1's empty line.
    EXPECT_EQ("", convert(c.source));
    EXPECT_EQ(1, outputLines());
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(ConvertFixture::message(c.format, "m", c.line), console());
  }
}

// Builds "#define <prefix>0 <body of 1>" ... one line per macro, then the use.
std::string chain(int macros, const char* copiesOfNext, const char* use) {
  std::string source;
  for (int i = 0; i < macros; ++i) {
    std::string next = "M" + std::to_string(i + 1);
    source += "#define M" + std::to_string(i) + " " + next;
    if (copiesOfNext[0]) source += std::string(copiesOfNext) + next;
    source += "\n";
  }
  return source + use;
}

struct RunawayCase {
  const char* title;
  std::string source;
  const char* format;
  int line;
};

TEST_F(ExpandTest, RunawayExpansionStopsWithItsMessage) {
  const RunawayCase kRunaways[] = {
      {"self reference", "#define A A+1\nx = A;", Messages::kMsgExpansionCount, 2},
      {"mutual reference", "#define A B\n#define B A\nA", Messages::kMsgExpansionCount, 3},
      {"40 macros, each two copies of the next", chain(40, " ", "M0"), Messages::kMsgExpansionCount,
       41},
      // Reading the end of the input is no progress, so a call whose arguments run
      // to the end stops too.
      {"call open at the end", "#define F() F(\nF(", Messages::kMsgExpansionCount, 2},
      {"call with an argument open at the end", "#define F(x) F(1,\nF(1,",
       Messages::kMsgExpansionCount, 2},
  };
  for (const RunawayCase& c : kRunaways) {
    SCOPED_TRACE(c.title);
    convert(c.source);
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(message(c.format, "m", c.line), console());
  }
}

// The argument doubles every round, so few expansions put ever more text in front.
// A long name reaches the limit with few tokens, and shows the codes are counted.
TEST_F(ExpandTest, GrowingExpansionStopsWithItsMessage) {
  convert("#define F(x) F(x x)\nF(" + std::string(256, 'a') + ");");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(message(Messages::kMsgExpansionSize, "m", 2), console());
}

// A macro that includes a file and then itself again: the included text counts
// toward the size of the run, so it stops after about 16 MiB of included text.
TEST_F(ExpandTest, IncludeFromAnExpansionCountsItsText) {
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "int a = 1;\n";
  addFile("x.inc", body);
  convert("#define X #include \"x.inc\" X\nX\n");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(message(Messages::kMsgExpansionSize, "m", 2), console());
}

// 100000 expansions in a row without progress are allowed; one more is not. M
// puts copies of the empty macro N in front of the line, and each N read from
// there is one more expansion of the same run.
TEST_F(ExpandTest, RunLimitIsExactlyOneHundredThousand) {
  std::string copies;
  for (int i = 0; i < 99999; ++i) copies += " N";
  EXPECT_EQ("|" + std::string(99998, ' ') + ";", convert("#define N\n#define M" + copies + "\nM;"));
  EXPECT_TRUE(succeeded());
  EXPECT_EQ("", console());

  convert("#define N\n#define M" + copies + " N\nM;");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(message(Messages::kMsgExpansionCount, "m", 3), console());
}

// Reading source text ends a run, so a line may hold any number of expansions.
TEST_F(ExpandTest, ProgressThroughTheSourceResetsTheCount) {
  std::string uses;
  for (int i = 0; i < 150000; ++i) uses += "E ";
  std::string expected;
  for (int i = 0; i < 150000; ++i) expected += "1 ";
  EXPECT_EQ("|" + expected, convert("#define E 1\n" + uses));
  EXPECT_TRUE(succeeded());
}

}  // namespace
