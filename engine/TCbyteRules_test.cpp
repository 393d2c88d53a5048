// engine/TCbyteRules_test.cpp: the byte table against TCstring's classes and byte
// rule, and the token-end and literal-end rules in their code and byte forms, in
// both syntaxes.
#include "engine/TCbyteRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using R = TCbyteRules;

TEST(TCbyteRulesTest, KindsAgreeWithTheStringClassesAndTheByteRule) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    unsigned char byte = static_cast<unsigned char>(b);
    char c = static_cast<char>(b);
    R::Kind k = R::kindOf(byte);
    EXPECT_EQ(TCstring::classOf(static_cast<uint32_t>(b)), R::classOf(k));
    EXPECT_EQ(TCstring::charBytes(&c), R::bytesOf(k));
    bool name = k == R::kUpper || k == R::kLower || k == R::kUnderscore;
    EXPECT_EQ(TCstring::isIdentifierStart(static_cast<uint32_t>(b)), name);
  }
}

TEST(TCbyteRulesTest, LabelledBytesAreExactlyTheirOwn) {
  struct Label {
    R::Kind kind;
    const char* bytes;
  };
  const Label kLabels[] = {
      {R::kLineFeed, "\n"}, {R::kBlank, "\t "}, {R::kQuote, "\"'"}, {R::kSlash, "/"},
      {R::kStar, "*"},      {R::kHash, "#"},    {R::kMarker, "$@"}, {R::kOpen, "("},
      {R::kClose, ")"},     {R::kComma, ","},   {R::kBackslash, "\\"}, {R::kUnderscore, "_"},
  };
  for (const Label& l : kLabels) {
    SCOPED_TRACE(l.bytes);
    std::string found;
    for (int b = 1; b < 256; ++b) {
      if (R::kindOf(static_cast<unsigned char>(b)) == l.kind) found.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(l.bytes, found);
  }
}

// The modern name bytes are TCstring's and "$".
TEST(TCbyteRulesTest, ModernNameBytesAddTheDollarSign) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    unsigned char byte = static_cast<unsigned char>(b);
    EXPECT_EQ(TCstring::isNameByte(byte) || b == '$', R::isNameByte(byte, R::kModern));
    EXPECT_EQ(TCstring::isNameByte(byte), R::isNameByte(byte, R::kClassic));
  }
}

// The modern kinds differ in "@" alone, a symbol there.
TEST(TCbyteRulesTest, ModernKindsDifferInTheAtSignAlone) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    R::Kind modern = R::kindOf(static_cast<unsigned char>(b), R::kModern);
    EXPECT_EQ(b == '@' ? R::kSymbol : R::kindOf(static_cast<unsigned char>(b)), modern);
  }
}

struct TokenEndCase {
  const char* text;  // ASCII, so its bytes are its codes
  size_t end;        // where the token at its front ends
  size_t modern;     // the same in the modern syntax
};
const TokenEndCase kTokenEnds[] = {
    {"a_b1+", 4, 4},    // a name takes underscores, letters and digits
    {"12ab", 2, 2},     // a digit run stops where a name may start
    {" \t x", 3, 3},    // blanks and tabs are one run
    {"++", 1, 1},       // a symbol is one code
    {"_", 1, 1},
    {"my$count+", 2, 8},  // a "$" goes on a name in the modern syntax
    {"x$$+", 1, 3},
    {"1$2$a", 1, 4},      // and on a run of digits
    {"$a", 1, 1},         // one that starts a token is a marker of its own
    {" $", 1, 1},         // blanks take none
};

TEST(TCbyteRulesTest, TokenEndIsTheSameForCodesAndBytes) {
  for (const TokenEndCase& c : kTokenEnds) {
    SCOPED_TRACE(c.text);
    std::string bytes(c.text);
    std::u16string codes(bytes.begin(), bytes.end());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(c.end, R::tokenEnd(b, 0, bytes.size()));
    EXPECT_EQ(c.end, R::tokenEnd(codes.data(), 0, codes.size()));
    EXPECT_EQ(c.modern, R::tokenEnd(b, 0, bytes.size(), R::kModern));
    EXPECT_EQ(c.modern, R::tokenEnd(codes.data(), 0, codes.size(), R::kModern));
    EXPECT_EQ(c.modern > 1, R::goesOn(codes[0], codes[1], R::kModern));
  }
  std::u16string wide = u"\x82A0\x82A2x";  // a run of double-byte characters
  EXPECT_EQ(2u, R::tokenEnd(wide.data(), 0, wide.size()));
  std::u16string wideDollar = u"\x82A0$\x82A2x";  // takes a "$" in the modern syntax
  EXPECT_EQ(1u, R::tokenEnd(wideDollar.data(), 0, wideDollar.size()));
  EXPECT_EQ(3u, R::tokenEnd(wideDollar.data(), 0, wideDollar.size(), R::kModern));
}

struct LiteralCase {
  const char* text;  // from the opening quote
  size_t bytes;      // R::literalBytes: the literal's length, 0 when it does not close
  size_t modern;     // the same in the modern syntax
};
const LiteralCase kLiterals[] = {
    {"\"ab\"c", 4, 4},
    {"\"a\\\"b\"", 6, 6},       // a backslash before a quote escapes it
    {"'\\\\'x", 0, 4},          // '\\' closes only where a backslash escapes anything
    {"\"C:\\\\\" + x\"", 11, 6},
    {"\"a'b\"", 5, 5},          // the other quote is text
    {"\"ab", 0, 0},             // not closed on the line
    {"\"a\nb\"", 0, 0},         // a line feed inside fails the fast paths
    {"\"a\\\nb\"", 0, 0},       // also when a backslash escapes it
    {"\"\x81\"\"", 4, 4},       // a lead byte takes the quote after it as its trail byte
    {"'\\\x95\\'", 5, 5},      // an escaped double-byte character is whole: 0x5C trail
    {"\"\x81", 0, 0},           // a lead byte without its trail byte
    {"\"a\x80\"", 0, 0},        // a byte decoding drops
    {"'\\\x80''", 0, 0},        // also after a backslash: the codes escape the quote
    // Text blocks: three quotes open one, three not escaped close it.
    {"\"\"\"a\"b\"\"\" x", 2, 9},
    {"\"\"\"a\\\"\"\"\"\"\"", 2, 9},
    {"\"\"\"a\\\\\"\"\"", 2, 9},
    {"\"\"\"a\"\"", 2, 0},
    {"\"\"\x80\"", 2, 0},        // the codes may be the opening of one
};

TEST(TCbyteRulesTest, LiteralEnds) {
  for (const LiteralCase& c : kLiterals) {
    SCOPED_TRACE(c.text);
    std::string text(c.text);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_EQ(c.bytes, R::literalBytes(p, p + text.size(), R::kClassic));
    EXPECT_EQ(c.modern, R::literalBytes(p, p + text.size(), R::kModern));
  }
}

TEST(TCbyteRulesTest, JoinsFollowsTheTokenEndAndTheCommentMarks) {
  EXPECT_TRUE(R::joins('a', '1'));
  EXPECT_FALSE(R::joins('a', '+'));
  EXPECT_TRUE(R::joins('/', '/'));
  EXPECT_TRUE(R::joins('/', '*'));
  EXPECT_TRUE(R::joins('*', '/'));
  EXPECT_FALSE(R::joins('+', '+'));
  EXPECT_TRUE(R::joins('+', -1));  // not known: it may
  // A "$" after a name character, and a quote after a literal that may open a
  // text block with it, join in the modern syntax.
  EXPECT_FALSE(R::joins('a', '$'));
  EXPECT_TRUE(R::joins('a', '$', R::kModern));
  EXPECT_TRUE(R::joins('1', '$', R::kModern));
  EXPECT_FALSE(R::joins('+', '$', R::kModern));
  EXPECT_FALSE(R::joins('"', '"'));
  EXPECT_TRUE(R::joins('"', '"', R::kModern));
}

}  // namespace
