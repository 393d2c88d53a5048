// engine/TCconvert_ifdef_test.cpp: which text #ifdef, #ifndef, #else and #endif let
// through, nested and stray, and the condition words they compute.
#include "engine/ConvertFixture.h"

namespace {

struct SectionCase {
  const char* source;  // the input text; D is predefined, U is not
  const char* kept;    // the non-empty output lines joined with '|'
};

const SectionCase kCases[] = {
    {"#ifdef U\na\n#else\nb\n#endif\nc", "b|c"},
    {"#ifdef D\na\n#else\nb\n#endif\nc", "a|c"},
    {"#ifndef U\na\n#else\nb\n#endif\nc", "a|c"},
    {"#ifndef D\na\n#else\nb\n#endif\nc", "b|c"},
    {"#define E\n#ifdef E\na\n#endif", "a"},  // an empty value counts as defined
    {"#define E\n#undefine E\n#ifdef E\na\n#endif\nb", "b"},
    {"enum { K };\n#ifdef K\na\n#endif\nb", "b"},  // enum constants never count
    // An inactive outer branch keeps the nested section and its #else inactive;
    // the outer #else then activates.
    {"#ifdef U\n#ifdef D\na\n#else\nb\n#endif\nc\n#else\nd\n#endif\ne", "d|e"},
    {"#ifdef D\n#ifdef U\na\n#else\nb\n#endif\nc\n#else\nd\n#endif\ne", "b|c|e"},
    // Every #else inverts; #endif unwinds them all.
    {"#ifdef D\na\n#else\nb\n#else\nc\n#endif\nd", "a|c|d"},
    {"#ifdef U\na\n#else\nb\n#else\nc\n#endif\nd", "b|d"},
    {"#endif\na", "a"},                      // a stray #endif makes the text active
    {"#else\na\n#endif\nb", "b"},            // a stray #else drops until an #endif
    {"#if U\na\n#elif U\nb", " U|a| U|b"},   // #if and #elif change nothing
    {"#ifdef U\n#if D\na\n#endif\nb", "b"},  // nor inside a skipped section
    // The name may stand on the next line: that line's marker is dropped.
    {"#ifdef\nD a\nb\n#endif\nc", " a|b|c"},
    {"#ifdef\nU a\nb\n#endif\nc", "c"},
    {"#ifdef D tail\n#endif after", " tail| after"},  // the rest of the line is text
    {"#ifdef U\n#define X 1\n#endif\nX", "X"},        // a skipped #define is not made
    {"#ifdef U\n#undefine D\n#endif\n#ifdef D\nd\n#endif", "d"},
    {"#ifdef U\n$v enum { A };\n#endif\nA", "A"},  // nothing in a skipped section acts
    // A section opened at the end of the input is not reported.
    {"a\n#ifdef U\nb", "a"},
    // Forms around the word and the name, each cut as the tokenizer cuts it.
    {"#ifdef\tD\ta\n#endif\tb", "\ta|\tb"},
    {"#ifdef D/*c*/a\n#endif/*c*/b", "a|b"},
    {"#ifdefD\na\n#endif", "a"},                 // not the word: nothing opens
    {"#ifdef(D)\na\n#endif", ")|a"},             // the name is the token after the next
    {"#ifdef /*c*/D\na\n#endif\nb", "a|b"},     // a comment leaves no token
    {"#ifdef D\x80x\na\n#endif", ""},           // a dropped byte joins D and x
    {"#else\x80x\na\n#endif\nb", "a|b"},       // "elsex" is no directive
};

class SectionTest : public ConvertFixture {};

TEST_F(SectionTest, SelectsTheActiveText) {
  for (const SectionCase& c : kCases) {
    SCOPED_TRACE(c.source);
    predefine("D", "");
    convert(c.source);
    EXPECT_EQ(c.kept, keptText());
    EXPECT_TRUE(succeeded());
  }
}

// Nothing in a skipped section creates a rename.
TEST_F(SectionTest, SkippedMarkerCreatesNoRename) {
  convert("#ifdef U\n$v;\n#endif\n$w;");
  EXPECT_EQ("w->_", dump(*varRenames_));
}

struct WordCase {
  const char* operands;  // what follows the directive word
  bool isIfdef;
  uint32_t word;
};

// The words an #ifdef or #ifndef computes at the outermost level.
TEST_F(SectionTest, IfdefWordsAtTheOutermostLevel) {
  const WordCase kWords[] = {
      {" D", true, 0x10001},  {" U", true, 0x10000}, {" D", false, 0x20000},
      {" U", false, 0x20001}, {"", true, 0x10000},  // the empty token of the end is never defined
  };
  for (const WordCase& c : kWords) {
    SCOPED_TRACE(c.operands);
    std::unique_ptr<TCconvert> t = context(c.operands);
    TCstring d("D");
    macros_->add(&d, nullptr, nullptr);
    t->nextToken();  // the marker of line 1
    EXPECT_EQ(c.word, t->ifdefDirective(c.isIfdef));
  }
}

TEST_F(SectionTest, ElseAndEndifWordsAtTheOutermostLevel) {
  std::unique_ptr<TCconvert> t = context("");
  EXPECT_EQ(0x1000000u, t->elseDirective());
  EXPECT_EQ(1u, t->endifDirective());
}

}  // namespace
