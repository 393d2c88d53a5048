// engine/TCconvert_closed_test.cpp: calls expanded in one step as bytes must give
// what reading their result again token by token gives. Each source calls its
// macro more than once, as only later calls take the one-step path; the fixture
// also runs every source with the fast paths off and compares everything.
#include "engine/ConvertFixture.h"

#include <string>

namespace {

struct ClosedCase {
  const char* source;  // the input text, named "m"
  const char* output;  // output lines joined with '|'
};

class ClosedTest : public ConvertFixture {};

TEST_F(ClosedTest, GivesWhatReadingTheResultAgainGives) {
  const ClosedCase kCases[] = {
      // Calls and names inside the result and inside the arguments.
      {"#define N 5\n#define F(a) [a+N]\n#define G(a,b) F(a)F(b)\nG(1,2)\nG(F(3),N);",
       "|[1+5][2+5]|[[3+5]+5][5+5];"},
      // The last name of the result goes on into the source behind the call.
      {"#define E\n#define J(a) a)E\nJ(0);\nJ(1)y J(2);", "|0);|1)Ey 2);"},
      {"#define J(a) a 2\nJ(0)\nJ(1)3", "|0 2|1 23"},
      // A result ending in a macro name takes its list from the source.
      {"#define G(x) <x>\n#define F(a) G\nF(1)(2)\nF(1)(3)", "|<2>|<3>"},
      // A name whose value is not plain text, and one joined by what follows.
      {"#define C G(7)\n#define G(x) <x>\n#define F(a) C a\nF(1);\nF(2);", "|<7> 1;|<7> 2;"},
      {"#define X 1\n#define F(a) a X\nF(2);\nF(2)0 F(3);", "|2 1;|2 X0 3 1;"},
      // Literals, comments and markers in arguments or results.
      {"#define F(a) [a]\nF(0)\nF(\")\") F(/*)*/1) F('(')", "|[0]|[\")\"] [1] ['(']"},
      {"#define F(a) a/\nF(0);\nF(1)/ x\ny F(1)* x */z", "|0/;|1|y 1z"},
      {"#define F(a) $a;\nF(v)\nF(w) F(v)", "|_;|A; _;"},
      {"#define F(a) a\nF(1)\nF(\"x\ny\") F(2)", "|1|\"x|y\" 2"},
      // A byte that decoding drops, in an argument's literal or text, is dropped.
      {"#define F(a) [a]\nF(0)\nF(\"a\x80" "b\") F('\x80') F(a\x80" "b)", "|[0]|[\"ab\"] [''] [ab]"},
      // Double-byte text stays whole; a code per byte from a value does not
      // join the next byte.
      {"#define F(a) \x82\xa0" "a\x82\xa0\nF(\x82\xa1)\nF(\x82\xa1) F(x)", "|\x82\xa0\x82\xa1\x82\xa0|\x82\xa0\x82\xa1\x82\xa0 \x82\xa0x\x82\xa0"},
  };
  for (const ClosedCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_TRUE(succeeded());
    EXPECT_EQ("", console());
  }
}

// A line feed from a value continued over lines ends an output line tagged with
// the line of the call.
TEST_F(ClosedTest, LineFeedsOfTheValueTagTheCallsLine) {
  EXPECT_EQ("|(1 +| 1)|(2 +| 2);|(3 +| 3)",
            convert("#define F(a) (a +\\\n a)\nF(1)\nF(2);\nF(3)"));
  EXPECT_EQ("m\t|m\t:3|m\t:3|m\t:4|m\t:4|m\t:5|m\t:5", tags());
}

// A call that would fail, or trip a guard, fails as the first call would: same
// message, same line.
TEST_F(ClosedTest, FailuresAndGuardsAreThoseOfTheTokenLoop) {
  convert("#define F(a,b,c) a(b,c)\n#define G(a,b) a\n#define H(a) a\nF(G,1,2) F(G,1,2)\nF(H,1,2)");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(ConvertFixture::message(Messages::kMsgArgsMismatch, "m", 5), console());
  convert("#define F(a) a\nF(1)\n#define F(a) F(a)\nF(2)");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(ConvertFixture::message(Messages::kMsgExpansionCount, "m", 4), console());
}

}  // namespace
