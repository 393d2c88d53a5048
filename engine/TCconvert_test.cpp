// engine/TCconvert_test.cpp: the token loop as a whole: which output lines a source
// gives, the tag line of each, and how a "#" dispatches on the word after it.
#include "engine/ConvertFixture.h"

#include <string>

namespace {

struct LoopCase {
  const char* source;  // the input text, named "m"
  const char* output;  // output lines joined with '|'
  const char* tags;    // tag lines joined with '|'
};

// A marker completes the line before it, tagged with the number of the line just
// finished; the end of the input completes the last line with its own number.
const LoopCase kTagCases[] = {
    {"a\nb", "|a|b", "m\t|m\t:1|m\t:2"},
    {"a", "|a", "m\t|m\t:1"},
    {"", "", "m\t"},             // one empty line, tagged with the name only
    {"a\n", "|a", "m\t|m\t:1"},  // a final line end gives no extra line
    {"\n\n", "||", "m\t|m\t:1|m\t:2"},
    // The last line ends the output however it ends: in a line comment, in
    // blanks, after a skipped section.
    {"a // c", "|a ", "m\t|m\t:1"},
    {"a\n// c\n", "|a|", "m\t|m\t:1|m\t:2"},
    {"a\n  \n", "|a|  ", "m\t|m\t:1|m\t:2"},
    {"a\n#ifdef X\nb\n#endif", "|a|", "m\t|m\t:1|m\t:4"},
    // Skipped lines and directive lines leave no lines of their own.
    {"#ifdef X\na\n#endif\nb", "||b", "m\t|m\t:3|m\t:4"},
    // A comment over three lines: one output line, completed by line 4's marker.
    {"a /* x\ny\nz */ b\nc", "|a  b|c", "m\t|m\t:3|m\t:4"},
    // Double-byte characters in a comment, in runs: a lead byte takes the byte
    // after it, a "*" too, and a lead byte at the end of a line takes nothing.
    {"a /* \x8A\xBF\x8E\x9A \x81*/ x */ b\nc", "|a  b|c", "m\t|m\t:1|m\t:2"},
    {"a /* \x8A\xBF\x81\n*/ b", "|a  b", "m\t|m\t:2"},
    // A line feed inside a literal completes a line, tagged with the counter then.
    {"s = \"a\nb\";", "|s = \"a|b\";", "m\t|m\t:1|m\t:2"},
    {"\"a\nb\nc\" x", "|\"a|b|c\" x", "m\t|m\t:2|m\t:2|m\t:3"},
    // A run of line feeds from a macro value completes the line once.
    {"#define X a\\\n\\\nb\nX;", "|a|b;", "m\t|m\t:4|m\t:4"},
    // Every line of a multi-line macro names the line of its use, also when the
    // use starts the line or a line feed follows a renamed name.
    {"#define M(a) a *\\\n 2 +\\\n 1\nq\nx = M(3);\ny", "|q|x = 3 *| 2 +| 1;|y",
     "m\t|m\t:4|m\t:5|m\t:5|m\t:5|m\t:6"},
    {"#define M a\\\nb\nq\nM c", "|q|a|b c", "m\t|m\t:3|m\t:4|m\t:4"},
    {"#define D(n) int @n\\\n;\nq\nD(v)", "|q|int _|;", "m\t|m\t:3|m\t:4|m\t:4"},
    // A line break read after a renamed name ends the line before it, as a
    // marker does: "@v" on line 1, "(" on line 2.
    {"@v\n(", "|_|(", "m\t|m\t:1|m\t:2"},
    // A call over two lines: the line feed of its arguments ends a line tagged
    // with the line its first code came on: the call's line when text stands
    // before it, the line the call ends on when it starts the line.
    {"#define P(a, b) a b\nq\nx P(1,\n 2) y", "|q|x 1 | 2 y", "m\t|m\t:2|m\t:3|m\t:4"},
    {"#define P(a, b) a b\nq\nP(1,\n 2) y", "|q|1 | 2 y", "m\t|m\t:2|m\t:4|m\t:4"},
};

class TokenLoopTest : public ConvertFixture {};

TEST_F(TokenLoopTest, TagLinesNumberTheLineJustFinished) {
  for (const LoopCase& c : kTagCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.tags, tags());
    EXPECT_TRUE(succeeded());
  }
}

TEST_F(TokenLoopTest, TagLineNamesTheInputAsGiven) {
  convert("a", "src/game/Main.java");
  EXPECT_EQ("src/game/Main.java\t|src/game/Main.java\t:1", tags());
}

// The name is written whole however long it is.
TEST_F(TokenLoopTest, LongNameIsWrittenWhole) {
  std::string name(3000, 'n');
  convert("a\nb", name.c_str());
  EXPECT_EQ(name + "\t|" + name + "\t:1|" + name + "\t:2", tags());
}

// Word and operand dispatch after "#", in an active section.
const LoopCase kDirectiveCases[] = {
    // The word is the blank; "define" is read and dropped; the rest is text.
    {"# define X 1", "| X 1", "m\t|m\t:1"},
    {"a # b", "|a ", "m\t|m\t:1"},
    // "#" at a line end takes the next marker as its word; "b" is dropped.
    {"a #\nb c", "|a  c", "m\t|m\t:2"},
    // endif2 is not endif: inside the skipped section it closes nothing.
    {"#ifdef X\n#endif2 a\nb\n#endif\nc", "||c", "m\t|m\t:4|m\t:5"},
    // Unknown words drop one token; the rest of the line is text.
    {"#undef X\nY", "|X|Y", "m\t|m\t:1|m\t:2"},
    {"#line 5 x", "|5 x", "m\t|m\t:1"},
    // #undefine leaves an empty line of its own; #define does not.
    {"#define A 1\n#undefine A\nA", "||A", "m\t|m\t:2|m\t:3"},
    // #undefine does not touch the enum constants.
    {"enum { E };\n#undefine E\nx = E;", "|||x = 0;", "m\t|m\t:1|m\t:2|m\t:3"},
    // An unknown pragma drops its line, line break included.
    {"#pragma foo bar\nb", "|b", "m\t|m\t:2"},
    {"a\n#pragma foo", "|a|", "m\t|m\t:1|m\t:2"},
    // The name token is line 2's marker, so the skip drops line 2.
    {"#pragma // note\nb\nc", "|c", "m\t|m\t:3"},
    // A line feed run from a macro value ends the skip like a marker.
    {"#define P #pragma zz\\\n\\\nq\nP r\ns", "|q r|s", "m\t|m\t:4|m\t:5"},
    // #if and #elif change nothing; what follows them on the line is text.
    {"#if X\n#elif Y", "| X| Y", "m\t|m\t:1|m\t:2"},
    // A directive inside a replacement acts as one written in the source.
    {"#define D #define Y 5\nD\nY", "|5", "m\t|m\t:3"},
};

TEST_F(TokenLoopTest, DirectiveDispatch) {
  for (const LoopCase& c : kDirectiveCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.tags, tags());
    EXPECT_TRUE(succeeded());
  }
}

// Tokens with no role of their own pass through unchanged.
TEST_F(TokenLoopTest, OrdinaryTokensPassThrough) {
  const char* kSource = "int x1 = a_b+0x1F; s = \"a\\\"b\" + '#'; */ \x96\xBC\xB6";
  EXPECT_EQ(std::string("|") + kSource, convert(kSource));
  EXPECT_EQ("", console());
}

// emit() completes every line a text ends and keeps the rest for later. Line
// feeds of text name the line they were emitted on, those inside a literal the
// line just finished.
TEST_F(TokenLoopTest, EmitCompletesEveryLineItEnds) {
  std::unique_ptr<TCconvert> c = context("a\nb\nc");
  input_->setName("m");
  c->nextToken();
  c->nextToken();
  c->nextToken();  // line 2 taken
  TCstring text("x\ny\n\nz");
  c->emit(text);
  EXPECT_EQ("x|y|", outputText());
  EXPECT_EQ("m\t:2|m\t:2|m\t:2", tags());
  TCstring literal("\"\n\"");
  c->emit(literal);
  EXPECT_EQ("m\t:2|m\t:2|m\t:2|m\t:1", tags());
  TCstring rest("w\n");
  c->emit(rest);
  EXPECT_EQ("x|y||z\"|\"w", outputText());
}

}  // namespace
