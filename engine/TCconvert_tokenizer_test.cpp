// engine/TCconvert_tokenizer_test.cpp: source lines in, their tokens out. Blank runs,
// literals over lines, comments that hide or open literals, and the markers and line
// counter of the lines taken.
#include "engine/ConvertFixture.h"

namespace {

struct TokenCase {
  const char* line;    // source text, Shift-JIS bytes; "\n" separates lines
  const char* tokens;  // what follows the first "\n" marker, joined with '|'
};

// One line of each kind of token: names, numbers, literals, comments, Shift-JIS
// runs, a literal and a comment over lines.
const TokenCase kTokenKinds[] = {
    {"int x1 = a_b+0x1F;", "int| |x1| |=| |a_b|+|0|x1F|;"},
    {"s = \"a\\\"b\" + 'c'; // note", "s| |=| |\"a\\\"b\"| |+| |'c'|;| "},
    {"x/*a*/y  \t z==3.14", "x|y|  \t |z|=|=|3|.|14"},
    // 名前ｶﾅ123abc: a CharWide run, a CharKana run, digits, an identifier
    {"\x96\xBC\x91\x4F\xB6\xC5"
     "123abc",
     "\x96\xBC\x91\x4F|\xB6\xC5|123|abc"},
    {"a*/b", "a|*/|b"},
    // No marker for the second line: it was taken inside the literal.
    {"p = \"abc\ndef\" + q;", "p| |=| |\"abc\ndef\"| |+| |q|;"},
    {"/* one /* two */ still */ w", " |w"},
    // The // hides the first */, and the marker of line 2 is discarded.
    {"a /* x//y */ b\nc */ d", "a| | |d"},
    // The second backslash pairs with the quote, so the literal runs to the end.
    {"u = \"C:\\\\\" + v;\nend", "u| |=| |\"C:\\\\\" + v;\nend"},
};

const TokenCase kEdgeCases[] = {
    {"// only a comment", ""},
    {"a\n// x\nb", "a|\n|\n|b"},               // a comment line keeps its marker
    {"*/", "*/"},                              // a lone comment end passes through
    {"== -> && ++", "=|=| |-|>| |&|&| |+|+"},  // symbols are one code each
    {"a \t \tb", "a| \t \t|b"},                // blanks and tabs form one run
    {"1_000", "1|_000"},                       // a digit run stops where a name starts
    {"3.14", "3|.|14"},                        // no number token
    {"0x1F", "0|x1F"},
    {"_a1_B2 a$b @x", "_a1_B2| |a|$|b| |@|x"},  // markers are symbols of their own
    {"\x96\xBC\x91\x4F"
     "abc",
     "\x96\xBC\x91\x4F|abc"},                   // 名前abc
    {"\xB6\xC5\x96\xBC", "\xB6\xC5|\x96\xBC"},  // ｶﾅ名: a kana run ends at a wide code
    {"\x01\x02\x7F"
     "a",
     "\x01\x02\x7F|a"},  // control codes form a run
    {"{}[]", "{|}|[|]"},
    {"a/**/b", "a|b"},  // a comment leaves nothing behind
    // The apostrophe opens a literal inside the comment, so the comment goes on.
    {"/* it's */ x\ny' */ z", " |z"},
    {"s = \"ab\n\";", "s| |=| |\"ab\n\"|;"},  // closing quote first on the next line
    // ソ (0x83 0x5C) is one code, so its trail byte never escapes the quote.
    {"\"\x83\x5C\" x", "\"\x83\x5C\"| |x"},
    {"\"it's\" 'a\"b'", "\"it's\"| |'a\"b'"},                // the other quote is ordinary
    {"'\\\"' x", "'\\\"'| |x"},                              // backslash pairs with either quote
    {"c = '\\\\';\nd';", "c| |=| |'\\\\';\nd'|;"},           // '\\' does not close
    {"x = \"abc", "x| |=| |\"abc"},                          // unterminated literal at the end
    {"a /* b\nc", "a| "},                                    // unterminated comment at the end
    {"/* \" */ \"\nz */ y", " |y"},                          // a literal in a comment hides "*/"
    {"/* /* */ x\n*/ y", " |y"},                             // a nested comment needs its own end
    {"\"//\" \"/*\" \"#$@\"", "\"//\"| |\"/*\"| |\"#$@\""},  // literals are text only
};

class TokenizerTest : public ConvertFixture {};

TEST_F(TokenizerTest, TokenKinds) {
  for (const TokenCase& c : kTokenKinds) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.tokens, tokensAfterMarker(c.line));
  }
}

TEST_F(TokenizerTest, EdgeCases) {
  for (const TokenCase& c : kEdgeCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.tokens, tokensAfterMarker(c.line));
  }
}

// The counter counts every line taken, also inside literals and comments.
TEST_F(TokenizerTest, LineCounterCountsLinesTakenWithoutMarkers) {
  struct Case {
    const char* source;
    int lines;
  } const kCases[] = {
      {"p = \"abc\ndef\" + q;", 2},
      {"a /* x\ny\nz */ b", 3},
      {"a\n\n\nb", 4},
      {"x = \"a\nb\nc", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    tokensAfterMarker(c.source);
    EXPECT_EQ(c.lines, lastLineNumber());
  }
}

TEST_F(TokenizerTest, FirstCallTakesLineOneAndEmptyInputEndsAtOnce) {
  std::unique_ptr<TCconvert> c = context("a");
  EXPECT_EQ(0, c->lineNumber());
  EXPECT_TRUE(c->nextToken().is("\n"));
  EXPECT_EQ(1, c->lineNumber());

  std::unique_ptr<TCconvert> empty = context("");
  EXPECT_EQ(0u, empty->nextToken().length());
  EXPECT_EQ(0, empty->lineNumber());
}

TEST_F(TokenizerTest, EndOfInputRepeatsTheEmptyToken) {
  std::unique_ptr<TCconvert> c = context("a");
  std::string seen;
  for (int i = 0; i < 5; ++i) {
    const TCstring& t = c->nextToken();
    seen += t.length() == 0 ? "<end>" : t.narrow();
    seen.push_back(';');
  }
  EXPECT_EQ("\n;a;<end>;<end>;<end>;", seen);
}

}  // namespace
