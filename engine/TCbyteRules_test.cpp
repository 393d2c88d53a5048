// engine/TCbyteRules_test.cpp: the byte table against TCstring's classes and byte
// rule, and the token-end and literal-end rules in their code and byte forms.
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

struct TokenEndCase {
  const char* text;  // ASCII, so its bytes are its codes
  size_t end;        // where the token at its front ends
};
const TokenEndCase kTokenEnds[] = {
    {"a_b1+", 4},  // a name takes underscores, letters and digits
    {"12ab", 2},   // a digit run stops where a name may start
    {" \t x", 3},  // blanks and tabs are one run
    {"++", 1},     // a symbol is one code
    {"_", 1},
};

TEST(TCbyteRulesTest, TokenEndIsTheSameForCodesAndBytes) {
  for (const TokenEndCase& c : kTokenEnds) {
    SCOPED_TRACE(c.text);
    std::string bytes(c.text);
    std::u16string codes(bytes.begin(), bytes.end());
    EXPECT_EQ(c.end, R::tokenEnd(reinterpret_cast<const unsigned char*>(bytes.data()), 0, bytes.size()));
    EXPECT_EQ(c.end, R::tokenEnd(codes.data(), 0, codes.size()));
  }
  std::u16string wide = u"\x82A0\x82A2x";  // a run of double-byte characters
  EXPECT_EQ(2u, R::tokenEnd(wide.data(), 0, wide.size()));
}

struct LiteralCase {
  const char* text;  // from the opening quote
  size_t bytes;      // R::literalBytes: the literal's length, 0 when it does not close
};
const LiteralCase kLiterals[] = {
    {"\"ab\"c", 4},
    {"\"a\\\"b\"", 6},       // a backslash before a quote escapes it
    {"'\\\\'x", 0},          // any backslash before a quote: '\\' does not close
    {"\"a'b\"", 5},          // the other quote is text
    {"\"ab", 0},             // not closed on the line
    {"\"a\nb\"", 0},         // a line feed inside fails the fast paths
    {"\"\x81\"\"", 4},       // a lead byte takes the quote after it as its trail byte
    {"\"\x81", 0},           // a lead byte without its trail byte
    {"\"a\x80\"", 0},        // a byte decoding drops
};

TEST(TCbyteRulesTest, LiteralEnds) {
  for (const LiteralCase& c : kLiterals) {
    SCOPED_TRACE(c.text);
    std::string text(c.text);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_EQ(c.bytes, R::literalBytes(p, p + text.size()));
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
}

}  // namespace
