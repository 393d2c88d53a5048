// text/TCencoding_test.cpp: Shift-JIS into UTF-8 and Latin-1 under both policies
// for unconvertible bytes, UTF-8 words kept in console text, and the UTF-8 test.
#include "text/TCencoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Unconvertible = TCencoding::Unconvertible;

struct ConvertCase {
  const char* codeset;
  Unconvertible unconvertible;
  bool console;    // appendConsole rather than append
  const char* in;  // Shift-JIS bytes
  const char* out;
};

const ConvertCase kConvertCases[] = {
    {"UTF-8", Unconvertible::Keep, false, "\x82\xA0\\~", "\xE3\x81\x82\\~"},  // CP932: 5C, 7E stay
    {"UTF-8", Unconvertible::Keep, false, "a\x80z", "a\x80z"},                // no character: kept
    {"UTF-8", Unconvertible::Keep, false, "a\x82", "a\x82"},  // a lead byte at the end
    {"UTF-8", Unconvertible::Question, false, "a\x80z", "a?z"},
    {"UTF-8", Unconvertible::Question, false, "\x82\n", "?\n"},         // the line feed is no trail
    {"ISO-8859-1", Unconvertible::Question, false, "\x82\xA0z", "?z"},  // one "?" a character
    // A word that is UTF-8 already stays; the Shift-JIS around it is converted.
    {"UTF-8", Unconvertible::Keep, true, "\x82\xA0 \xE6\x97\xA5.java\n\x82\xA0",
     "\xE3\x81\x82 \xE6\x97\xA5.java\n\xE3\x81\x82"},
    // Only into UTF-8: elsewhere the same bytes are Shift-JIS like the rest.
    {"ISO-8859-1", Unconvertible::Question, true, "\xE6\x97\xA5", "??"},
    // A stateful set ends every piece shifted back, and shifts back before what
    // stands for a byte it cannot convert.
    {"ISO-2022-JP", Unconvertible::Question, false, "\x93\xfa", "\x1B$BF|\x1B(B"},
    {"ISO-2022-JP", Unconvertible::Question, false, "\x93\xfa\x80\x93\xfa",
     "\x1B$BF|\x1B(B?\x1B$BF|\x1B(B"},
    {"ISO-2022-JP", Unconvertible::Keep, false, "\x93\xfa\x80" "a", "\x1B$BF|\x1B(B\x80" "a"},
};

TEST(TCencodingTest, ConvertsShiftJis) {
  for (const ConvertCase& c : kConvertCases) {
    SCOPED_TRACE(c.in);
    TCencoding encoding(c.codeset, c.unconvertible);
    ASSERT_TRUE(encoding.isOpen());
    std::string out;
    if (c.console) {
      encoding.appendConsole(c.in, &out);
    } else {
      encoding.append(c.in, &out);
    }
    EXPECT_EQ(c.out, out);
  }
}

TEST(TCencodingTest, UnknownSetCopies) {
  TCencoding encoding("NO-SUCH-SET", Unconvertible::Keep);
  EXPECT_FALSE(encoding.isOpen());
  std::string out;
  encoding.append("\x82\xA0", &out);
  EXPECT_EQ("\x82\xA0", out);
}

TEST(TCencodingTest, IsUtf8) {
  const struct {
    const char* bytes;
    bool utf8;
  } kCases[] = {
      {"", true},
      {"\xE3\x81\x82", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\x82\xA0", false},          // Shift-JIS
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE3\x81", false},          // cut short
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.utf8, TCencoding::isUtf8(c.bytes));
  }
}

}  // namespace
