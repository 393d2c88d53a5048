// engine/TCconvert_enum_test.cpp: the constants an enum block stores, its values
// and their 32-bit wrap, sections inside a block, and blocks cut short.
#include "engine/ConvertFixture.h"

namespace {

struct EnumCase {
  const char* source;  // the input text, named "m"
  const char* enums;   // the constant table afterwards, in table order
};

const EnumCase kCases[] = {
    {"enum { A, B, C };", "A=0;B=1;C=2"},
    {"enum { A = 5, B, C = 0x10, D };", "A=5;B=6;C=16;D=17"},
    {"enum Color { RED, GREEN };", "GREEN=1;RED=0"},  // the type name is skipped
    {"enum { A } x;", "A=0"},                         // x is dropped with the block
    {"#define BASE 10\nenum { A = BASE, B };\nenum { C = A };", "A=10;B=11;C=10"},
    {"enum { A = -1 };", "A=1"},                            // a sign written in the block is lost
    {"#define NEG -3\nenum { A = NEG, B };", "A=-3;B=-2"},  // a stored sign is kept
    {"enum { A = 1 + 2 };", "A=12"},                        // names and numbers run together
    {"enum { A, B, };", "A=0;B=1"},                         // a trailing comma stores nothing
    {"enum { A = 2147483647, B };", "A=2147483647;B=-2147483648"},
    {"enum { A = 0xFFFFFFFF, B };", "A=-1;B=0"},
    {"enum { A = 4294967297 };", "A=1"},  // the number wraps as it is read
    // A stored text is read as toInt reads it: blanks and both signs count.
    {"#define NEG /*c*/ -3\nenum { A = NEG };", "A=-3"},
    {"#define S -+5\nenum { A = S };", "A=5"},
    {"#define H 0x\nenum { A = H 1F };", "A=31"},  // pieces are joined, then read
    {"enum { A = 5, B = 'x' };", "A=5;B=0"},       // a value without a digit gives 0
    {"enum { A B = 2 };", "B=2"},                  // a later name replaces an earlier one
    {"enum { , A };", "A=0"},                      // a comma without a name stores nothing
    {"enum { A };\nenum { B };", "A=0;B=0"},       // every block counts from 0
    {"enum { A = 1 };\nenum { A = 2 };", "A=2"},   // a constant of the same name is replaced
    // Macros are looked up before constants; an empty macro falls back to the constant.
    {"enum { A = 7 };\n#define A 3\nenum { B = A };", "A=7;B=3"},
    {"#define A\nenum { A = 4 };\nenum { B = A };", "A=4;B=4"},
    {"#define V 0x\nenum { A = V1F };", "A=0"},  // one name, looked up whole
    // A #define in a block is not made: its name becomes a constant.
    {"enum { A,\n#define X 1\n};", "A=0;X=1"},
    {"enum {\n#ifdef X\nA,\n#endif\nB };", "B=0"},
    {"enum {\n#ifndef X\nA,\n#else\nZ,\n#endif\nB };", "A=0;B=1"},
};

class EnumTest : public ConvertFixture {};

TEST_F(EnumTest, StoresNumberedConstants) {
  for (const EnumCase& c : kCases) {
    SCOPED_TRACE(c.source);
    convert(c.source);
    EXPECT_EQ(c.enums, dump(*enums_));
    EXPECT_TRUE(succeeded());
  }
}

TEST_F(EnumTest, SectionInsideTheBlockSeesTheMacros) {
  predefine("X", "");
  convert("enum {\n#ifdef X\nA,\n#endif\nB };");
  EXPECT_EQ("A=0;B=1", dump(*enums_));
}

struct OutputCase {
  const char* source;
  const char* output;  // output lines joined with '|'
  const char* tags;
};

// The block leaves nothing; the text after its ";" joins the line pending before it.
TEST_F(EnumTest, BlockLeavesNoOutput) {
  const OutputCase kCases[] = {
      {"enum { A, B, C };\nx = C;", "||x = 2;", "m\t|m\t:1|m\t:2"},
      {"a enum { A }; b", "|a  b", "m\t|m\t:1"},
      {"x\nenum {\nA,\nB\n};\ny", "|x||y", "m\t|m\t:1|m\t:5|m\t:6"},
      // Without a ";" after the brace, everything up to the next ";" goes.
      {"enum E { A }\nint x;\ny", "||y", "m\t|m\t:2|m\t:3"},
  };
  for (const OutputCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.tags, tags());
  }
}

// A section opened inside a block stays open after it; the ";" skip ignores sections.
TEST_F(EnumTest, SectionOpenedInBlockOutlivesIt) {
  convert("enum { A\n#ifdef U\n};\nhidden\n#else\n};\nshown\n#endif\nlast");
  EXPECT_EQ("shown|last", keptText());
  EXPECT_EQ("A=0", dump(*enums_));
  convert("enum { A }\n#ifdef U\n;\nafter");
  EXPECT_EQ("after", keptText());
}

struct FailureCase {
  const char* source;
  int line;           // the last line of the input
  const char* enums;  // what was stored before the end came
};

TEST_F(EnumTest, BlockCutShortFailsWithItsMessage) {
  const FailureCase kCases[] = {
      {"x = 1;\nenum", 2, ""},  // no "{"
      {"enum Color\n\n", 2, ""},
      {"enum { A, B", 1, "A=0"},           // no "}": stored constants stay
      {"enum { A, B }\nx", 2, "A=0;B=1"},  // no ";"
  };
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.source);
    convert(c.source);
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(message(Messages::kMsgBadEnum, "m", c.line), console());
    EXPECT_EQ(c.enums, dump(*enums_));
  }
}

}  // namespace
