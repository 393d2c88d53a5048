// engine/TCconvert_modern_test.cpp: the modern syntax (-j, #pragma modern): the five
// rules it reads otherwise than the classic syntax, each against the same source
// read classically, and where the mode begins and how far it holds. Every case runs
// with the fast paths and token by token (ConvertFixture), so the fast paths are
// held to the modern rules too.
#include "engine/ConvertFixture.h"

#include <string>

#include "tests/support/Messages.h"

namespace {

using R = TCbyteRules;

struct ModernCase {
  const char* source;   // the input text, named "m"
  const char* modern;   // output lines joined with '|', read with the modern syntax
  const char* classic;  // the same source read classically
};

// "@" is a symbol: what follows it is read as any text.
const ModernCase kAnnotations[] = {
    {"@Override", "|@Override", "|_"},
    {"@ Override", "|@ Override", "|_"},
    {"@interface A {}", "|@interface A {}", "|_ A {}"},
    {"@a.b.C(x) int y;", "|@a.b.C(x) int y;", "|_.b.C(x) int y;"},
    {"@Target({TYPE, FIELD})", "|@Target({TYPE, FIELD})", "|_({TYPE, FIELD})"},
    {"List<@NonNull String> s;", "|List<@NonNull String> s;", "|List<_ String> s;"},
    // A name after "@" is a name like any other: a macro of that name expands.
    {"#define Old Deprecated\n@Old", "|@Deprecated", "|_"},
    // "$" stays a marker.
    {"@Id $id;", "|@Id _;", "|_ $id;"},
};

// A "$" right after a name character belongs to the name; one that starts a
// token marks the name after it.
const ModernCase kDollars[] = {
    {"int my$count;", "|int my$count;", "|int my_;"},
    {"Outer$Inner x;", "|Outer$Inner x;", "|Outer_ x;"},
    {"a1$b x$$y _$ $_", "|a1$b x$$y _$ _", "|a1_ xAy _A_"},
    {"1$x", "|1$x", "|1_"},
    {"\x96\xBC\x91O$x", "|\x96\xBC\x91O$x", "|\x96\xBC\x91O_"},  // 名前$x
    {"a $b", "|a _", "|a _"},
    {"$my$count = 1;", "|_ = 1;", "|_$count = 1;"},
    {"$$x", "|_x", "|_x"},
    // A name with "$" is one name: it is no macro, and a macro of its front is
    // not expanded.
    {"#define a X\na$b a", "|a$b X", "|X_ a"},
    {"#define a$b Y\na$b", "|Y", "|b Y|_"},
    // Replacement text that ends in a name character takes a "$" after it.
    {"#define P(a) a\nP(v)$x", "|v$x", "|v_"},
    // Kana take no "$".
    {"\xB6\xC5$x", "|\xB6\xC5_", "|\xB6\xC5_"},
};

// "enum" and a name open a Java enum, written as it stands; "enum {" a block.
const ModernCase kEnums[] = {
    {"enum Color { RED, GREEN }\nx;", "|enum Color { RED, GREEN }|x;", "|"},
    {"public enum Op { PLUS { int f() { return 1; } }; }", "|public enum Op { PLUS { int f() { return 1; } }; }",
     "|public  }"},
    // Classic blocks without a ";" after them fail.
    {"enum /* c */ E { A }", "|enum  E { A }", ""},
    {"enum\n  E { A }", "|enum|  E { A }", ""},
    {"enum { A, B = 5, C };\nx = C;", "||x = 6;", "||x = 6;"},
    {"a enum\n{ A };\nb", "|a |b", "|a |b"},
    {"enum = { A }; A", "| 0", "| 0"},
    // A macro that gives "enum" gives a Java enum too.
    {"#define E enum\nE Color {}", "|enum Color {}", ""},
};

// A block comment ends at the first "*/": quotes, "//" and "/*" in it are text.
const ModernCase kComments[] = {
    {"a /* the cipher's key */ b", "|a  b", "|a "},
    {"a /* x // y */ b\nc */ d", "|a  b|c */ d", "|a  d"},
    {"a /* /* */ b */ c", "|a  b */ c", "|a  c"},
    {"a /* \"*/\" b", "|a \" b", "|a "},
    {"/**\n * {@link Foo}'s\n */\nclass A {}", "||class A {}", "|"},
    {"a /*/ b */ c", "|a  c", "|a  c"},
};

// Any backslash escapes what follows it; three double quotes open a text block.
const ModernCase kLiterals[] = {
    {"c = '\\\\'; d = 1;", "|c = '\\\\'; d = 1;", "|c = '\\\\'; d = 1;"},
    {"s = \"C:\\\\\"; $t", "|s = \"C:\\\\\"; _", "|s = \"C:\\\\\"; $t"},
    {"s = \"\\u0041\\t\\\"\"; $t", "|s = \"\\u0041\\t\\\"\"; _", "|s = \"\\u0041\\t\\\"\"; _"},
    {"t = \"\"\"\n  \"odd // y @z\n  \"\"\";", "|t = \"\"\"|  \"odd // y @z|  \"\"\";",
     "|t = \"\"\"|  \"odd |  \"\"\";"},
    {"t = \"\"\"\n  a \\\"\"\"\n  \"\"\";", "|t = \"\"\"|  a \\\"\"\"|  \"\"\";",
     "|t = \"\"\"|  a \\\"\"\"|  \"\"\";"},
    {"t = \"\"\"\n  a \\\\\"\"\"; $x", "|t = \"\"\"|  a \\\\\"\"\"; _", "|t = \"\"\"|  a \\\\\"\"\"; $x"},
    // The first three quotes close it; a fourth opens a literal.
    {"t = \"\"\"\n\"\"\"\"; $x\n\";", "|t = \"\"\"|\"\"\"\"; $x|\";", "|t = \"\"\"|\"\"\"\"; $x|\";"},
    // One on a line of its own, and an empty literal.
    {"\"\"\"a\"\"\" \"\" $x", "|\"\"\"a\"\"\" \"\" _", "|\"\"\"a\"\"\" \"\" _"},
    // A macro that gives an empty literal before a quote opens a text block.
    {"#define E \"\"\nE;E\"\n a\"b $x\n\"\"\"", "|\"\";\"\"\"| a\"b $x|\"\"\"", "|\"\";\"\"\"| a\"b _|\"\"\""},
    // Nothing inside a text block is a directive, a macro or a marker.
    {"#define X 1\n#ifdef Q\n\"\"\"\n#endif\n\"\"\"\n#endif\nX", "||1", "||1"},
    {"#define X 1\n\"\"\"\n#define Y 2\nX Y\n\"\"\"", "|\"\"\"|#define Y 2|X Y|\"\"\"",
     "|\"\"\"|#define Y 2|X Y|\"\"\""},
};

class ModernTest : public ConvertFixture {
 protected:
  void expectCases(const ModernCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const ModernCase& c = cases[i];
      SCOPED_TRACE(c.source);
      setSyntax(R::kModern);
      EXPECT_EQ(c.modern, convert(c.source));
      setSyntax(R::kClassic);
      EXPECT_EQ(c.classic, convert(c.source));
    }
  }
};

TEST_F(ModernTest, AtIsNeverAMarker) { expectCases(kAnnotations, std::size(kAnnotations)); }
TEST_F(ModernTest, DollarAfterANameCharacterBelongsToTheName) { expectCases(kDollars, std::size(kDollars)); }
TEST_F(ModernTest, EnumWithANameIsAJavaEnum) { expectCases(kEnums, std::size(kEnums)); }
TEST_F(ModernTest, BlockCommentEndsAtTheFirstClose) { expectCases(kComments, std::size(kComments)); }
TEST_F(ModernTest, BackslashEscapesAnythingAndTextBlocksAreLiterals) {
  expectCases(kLiterals, std::size(kLiterals));
}

struct TagCase {
  const char* source;
  const char* output;
  const char* tags;
};

// A text block's lines carry their own numbers; text read ahead after "enum"
// goes out with the tags it would have had.
const TagCase kTagCases[] = {
    {"t = \"\"\"\na\nb\n\"\"\";\nx", "|t = \"\"\"|a|b|\"\"\";|x", "m\t|m\t:1|m\t:2|m\t:3|m\t:4|m\t:5"},
    // After a renamed name, too.
    {"$v \"\"\"\na\n\"\"\"", "|_ \"\"\"|a|\"\"\"", "m\t|m\t:1|m\t:2|m\t:3"},
    // An ordinary literal over lines keeps the classic numbers.
    {"\"a\nb\nc\" x", "|\"a|b|c\" x", "m\t|m\t:2|m\t:2|m\t:3"},
    {"q enum\n\n  /* c\n */ E {}\nx", "|q enum||   E {}|x", "m\t|m\t:1|m\t:2|m\t:4|m\t:5"},
    {"q enum\n\n {A};x\ny", "|q x|y", "m\t|m\t:3|m\t:4"},
};

TEST_F(ModernTest, TextBlockLinesAndEnumLinesKeepTheirNumbers) {
  setSyntax(R::kModern);
  for (const TagCase& c : kTagCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.tags, tags());
  }
}

// A text block read again from replacement text (a macro argument) is numbered
// as a literal from replacement text is in the classic syntax.
TEST_F(ModernTest, TextBlockFromReplacementTextIsNumberedAsALiteral) {
  setSyntax(R::kModern);
  EXPECT_EQ("|q|\"\"\"|a|\"\"\"", convert("#define F(a) a\nq\nF(\"\"\"\na\n\"\"\")"));
  EXPECT_EQ("m\t|m\t:2|m\t:4|m\t:4|m\t:5", tags());
}

TEST_F(ModernTest, EnumWithoutBraceStillFails) {
  setSyntax(R::kModern);
  convert("x enum");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(message(Messages::kMsgBadEnum, "m", 1), console());
}

// "#pragma modern" holds from its line to the end of the run: the rest of its
// file, the files included after it and the rest of the files that include it.
TEST_F(ModernTest, PragmaHoldsToTheEndOfTheRun) {
  addFile("on.h", "@b;\n#pragma modern\n@c;");
  addFile("after.h", "@d;");
  const char* source = "@a;\n#include \"on.h\"\n#include \"after.h\"\n@e;";
  EXPECT_EQ("|_;||A;|@c;|||@d;||@e;", convert(source));
  EXPECT_TRUE(succeeded());
  // Without it the same files stay classic throughout.
  addFile("on.h", "@b;\n@c;");
  EXPECT_EQ("|_;||A;|B;|||C;||D;", convert(source));
}

// Known bytes made before the pragma read the value classically: the modern
// syntax reads it again (here its literal ends at "\\", and the last quote opens
// one that takes the rest of the line).
TEST_F(ModernTest, PragmaReadsKnownValuesAgain) {
  EXPECT_EQ("|\"a\\\\\"b\" _;|\"a\\\\\"b\" _;|\"a\\\\\"b\" $y;",
            convert("#define S \"a\\\\\"b\"\nS $x;\nS $x;\n#pragma modern\nS $y;"));
}

TEST_F(ModernTest, PragmaKeepsTheUnderscoreOutOfNewNames) {
  // A name given "_" before the pragma keeps it; no name gets it after.
  EXPECT_EQ("|_;|A; _; B;", convert("$a;\n#pragma modern\n$b; $a; $c;"));
  convert("#pragma modern\n$x; $y();");
  EXPECT_EQ("x->A", dump(*varRenames_));
  EXPECT_EQ("y->A", dump(*funcRenames_));
  // Inactive, it does nothing.
  convert("#ifdef NO\n#pragma modern\n#endif\n@x;");
  EXPECT_EQ("x->_", dump(*varRenames_));
}

// Every byte in every place where a modern rule meets the fast paths: next to a
// "$" that may belong to a name, between quotes that may open a text block, after
// a backslash, inside a modern comment, in an inactive section, after a known
// expansion and a closed call. The fixture holds each run to the plain path.
struct Place {
  const char* before;  // the text before the byte
  const char* after;   // the text after it
};

const Place kPlaces[] = {
    {"x", "$y; x"},        {"1", "$y;"},        {"1$", "$y;"},
    {"\x96\xBC", "$y;"}, {"\x96", "$y;"},     {"\"\"", "\"z\" $y;"},
    {"\"", "\"\" $y;"},   {"'\\", "' $y;"},   {"t = \"\"\"\n", "\"\"\" $y;"},
    {"a /*", "*/ $y;"},    {"a /* ", " */ b"},   {"a *", "/ $y;"},
    {"@", "x $y;"},        {"enum", "E { A }"},  {"enum ", "{ A };"},
    {"#define K \"\"\nK;K", "\"\n\"\"\" $y;"},
    {"#define P(a) a\nP(1);P(2)", "$y;"},
    {"#define P(a) a\nP(1);P(", ")$y;"},
    {"#ifdef N\n", "\"\"\"\n#endif\n\"\"\"\n#endif\n$y;"},
    {"#ifdef N\n/*", "*/\n#endif\n$y;"},
    {"#ifdef N$", "\nx\n#endif\n$y;"},
    // #define lines read as bytes, values used once as their bytes and again as
    // known bytes, and a directive read inside a line of plain text.
    {"#define D ", "\nD;D$y;D"},  {"#define D$", " 1\nD$ $y;"},
    {"#define D(a) a", "\nD(1);D(2);D(3)$y;"},
    {"x #define D ", "\nD$y; D"},
    // Marked names read as bytes: the name, its blanks and the deciding token.
    {"$v", " (x) $y;"},            {"$", "v$w (x) $y;"},
    {"$v ", "\"\" \"z\" $y;"},   {"$v\t", "@x $y;"},
};

TEST_F(ModernTest, EveryByteInEveryPlaceAgreesWithThePlainPath) {
  setSyntax(R::kModern);
  for (const Place& place : kPlaces) {
    for (unsigned b = 0; b < 256; ++b) {
      SCOPED_TRACE(std::string(place.before) + "<" + std::to_string(b) + ">" + place.after);
      convert(std::string(place.before) + static_cast<char>(b) + place.after);
      EXPECT_EQ(output_->lineCount(), tag_->lineCount());
    }
  }
}

}  // namespace
