// engine/TCconvert_define_test.cpp: what #define stores (name, parameter text,
// value), continuation lines, and what of the definition line reaches the output.
#include "engine/ConvertFixture.h"

namespace {

struct DefineCase {
  const char* source;  // the input text, named "m"
  const char* macros;  // the macro table afterwards: "NAME(params)=value;..."
  const char* output;  // output lines joined with '|'
};

const DefineCase kCases[] = {
    {"#define MAX 100", "MAX=100", "|"},
    {"#define EMPTY\nx", "EMPTY=", "|x"},
    {"#define F(a, b) a*b", "F(a, b)=a*b", "|"},
    {"#define F (a) a", "F=(a) a", "|"},  // a blank before "(": no parameters
    // Inner blanks stay; trailing blanks and the comment go.
    {"#define X  1 + 2   // c", "X=1 + 2", "|"},
    // A continuation keeps its line break as a line feed; both lines leave the output.
    {"#define X 1 \\\n  2\nx", "X=1 \n  2", "|x"},
    // A blank after the backslash ends the value; the blank is trimmed.
    {"#define X 1\\ \ny", "X=1\\", "|y"},
    // A comment leaves no code, so the backslash before it is still the last code.
    {"#define V 1 \\/*c*/\n2", "V=1 \n2", "|"},
    {"#define V 1 \\/*c*/ \n2", "V=1 \\", "|2"},
    {"#define V 1\\x\n2", "V=1\\x", "|2"},
    // ソ ends in the byte 0x5C but is one code, never a backslash.
    {"#define S \x83\x5C\nx", "S=\x83\x5C", "|x"},
    // The later definition wins; #undefine removes; an unknown name is ignored.
    {"#define X 1\n#define X 2", "X=2", "|"},
    {"#define X 1\n#undefine X", "", "|"},
    {"#define X 1\n#undefine Y", "X=1", "|"},
    // Cut short by the end of the input.
    {"a\n#define", "", "|a|"},
    {"#define F(a", "F(a=", "|"},
    // A token other than a blank or "(" after the name is dropped; the rest is text.
    {"#define A+1", "A=", "|1"},
    // A parameter list over a line end keeps the line break in its text.
    {"#define F(a,\nb) a b", "F(a,\nb)=a b", "|"},
    // The first ")" ends the list: parentheses are not counted, and the ")" left
    // over is neither a blank nor "(", so it is dropped and the value stays empty.
    {"#define F((a)) x", "F((a)=", "| x"},
    // The value keeps a leading blank when a comment stood before it.
    {"#define X /*c*/ 1 ", "X= 1", "|"},
    {"#define X /*c*/ \nX.", "X= ", "| ."},  // a value of one blank keeps it
    // The value is raw tokens: a macro in it is not expanded when it is stored.
    {"#define A 1\n#define B A", "A=1;B=A", "|"},
    // The definition line joins the text pending before it.
    {"a #define X 1\nb", "X=1", "|a b"},
    // #undef is no directive: the name after it is expanded as text.
    {"#define X 1\n#undef X\nX", "X=1", "|1|1"},
    // Nothing checks the name: a number is stored, but never expanded as text.
    {"#define 5 x\n5", "5=x", "|5"},
    // A line feed run in a replacement ends a value like a marker and continues it
    // after a backslash (D's value is "#define Y a\" and two line feeds, then b).
    {"#define D #define Y a\\\\\n\\\nb\nD\nY", "D=#define Y a\\\n\nb;Y=a\nb", "|a|b"},
    // What reading the line as bytes passes and where it leaves the line to the
    // tokens: literals, tabs, lists with literals, bytes decoding drops (the codes
    // around them meet), a lead byte at the line's end, comments in the value.
    {"#define S \"a//b\" // c", "S=\"a//b\"", "|"},
    {"#define\tT\t1\t\nT", "T=1", "|1"},
    {"#define F(a, \")\") a", "F(a, \")\")=a", "|"},
    {"#define A\x80" "B 1\nAB", "AB=1", "|1"},
    {"#define X 1\x80" "2\nX", "X=12", "|12"},
    {"#define X 1 /* c */ 2\nX", "X=1  2", "|1  2"},
    {"#define X \x82\nX", "X=\x82", "|\x82"},
    {"#define X \x82\xA0 /\nX/", "X=\x82\xA0 /", "|\x82\xA0 "},  // "//" after all
    // A value of text without names goes out as its bytes from its first use,
    // unless its last token would join what follows (here "/*" would open).
    {"#define S /\nS*x*/y", "S=/", "|y"},
    {"#define N 7\nN N;", "N=7", "|7 7;"},
    // A lead byte takes the blank after it: that blank is no trailing blank.
    {"#define D x\x81 \nD", "D=x\x81 ", "|x\x81 "},
    {"#define D x\x81\x40 \nD", "D=x\x81\x40", "|x\x81\x40"},
    // "*/" is one token, so the "/" after it opens no line comment.
    {"#define K *//*\r)*/x\nK", "K=*/x", "|*/x"},  // the comment runs over the line end
};

class DefineTest : public ConvertFixture {};

TEST_F(DefineTest, StoresNameParametersAndValue) {
  for (const DefineCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.macros, dump(*macros_));
    EXPECT_TRUE(succeeded());
  }
}

// The lines of a continued definition leave no tag lines of their own either.
TEST_F(DefineTest, ContinuationLinesLeaveNoTagLines) {
  EXPECT_EQ("|x", convert("#define X 1 \\\n  2\nx"));
  EXPECT_EQ("m\t|m\t:3", tags());
}

// A definition read in an inactive section is not made.
TEST_F(DefineTest, InactiveSectionDefinesNothing) {
  convert("#ifdef U\n#define X 1\n#endif\nX");
  EXPECT_EQ("X", keptText());
  EXPECT_EQ("", dump(*macros_));
}

}  // namespace
