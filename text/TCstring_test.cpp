// text/TCstring_test.cpp: Shift-JIS decoding and encoding, character classes, the
// reversed compare order, the number reader with its 32-bit wrap, and the edits
// (assign, append, prepend, drops, ranges), including long mixed edit sequences.
#include "text/TCstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

// The codes as hex words joined by blanks ("82A0 41"); "" for an empty string.
std::string codes(const TCstring& s) {
  std::string out;
  char word[16];
  for (uint32_t i = 0; i < s.length(); ++i) {
    std::snprintf(word, sizeof word, "%s%X", i ? " " : "", static_cast<unsigned>(s.at(i)));
    out += word;
  }
  return out;
}

struct DecodeCase {
  const char* bytes;   // narrow text read by assign()
  const char* codes;   // the codes it gives
  const char* narrow;  // what narrow() gives back
};
const DecodeCase kDecodeCases[] = {
    {"\x82\xA0\x41", "82A0 41", "\x82\xA0\x41"},  // a double-byte character is one code
    {"\x80\x41", "41", "\x41"},                   // an invalid byte gives no code
    {"\xA0", "", ""},
    {"\xFD\xFE\xFF", "", ""},
    {"\xB1", "B1", "\xB1"},  // half-width kana is one byte
    {"\xA5", "A5", "\xA5"},
    {"\x81\x5C", "815C", "\x81\x5C"},  // a backslash trail byte stays inside
    {"\x82\x80", "8280", "\x82\x80"},  // trail bytes are not validated
    {"\xFC\x40\xE0\x7B", "FC40 E07B", "\xFC\x40\xE0\x7B"},
    {"\x82", "82", "\x82"},  // a lone lead byte at the end is kept
    {"a\xE0", "61 E0", "a\xE0"},
    {"\x82\xA0\x9F", "82A0 9F", "\x82\xA0\x9F"},
    {"", "", ""},
};

TEST(TCstringTest, AssignDecodesShiftJis) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.codes);
    TCstring s(c.bytes);
    EXPECT_EQ(c.codes, codes(s));
    EXPECT_EQ(s.length(), TCstring::countChars(c.bytes));
    EXPECT_EQ(std::string(c.narrow), s.narrow());
  }
}

TEST(TCstringTest, AppendDecodesAfterExistingCodes) {
  TCstring s("a");
  s.append(
      "\x82\xA0\x80"
      "b");
  s.append(static_cast<const char*>(nullptr));
  s.append("\x88");
  EXPECT_EQ("61 82A0 62 88", codes(s));
}

TEST(TCstringTest, ByteRuleOfEveryFirstByte) {
  std::string kinds;
  for (int b = 1; b < 256; ++b) {
    char text[2] = {static_cast<char>(b), 0};
    kinds.push_back(static_cast<char>('0' + TCstring::charBytes(text)));
  }
  // 0x01-0x7F single, 0x80 invalid, 0x81-0x9F lead, 0xA0 invalid, 0xA1-0xDF
  // single, 0xE0-0xFC lead, 0xFD-0xFF invalid.
  std::string expected = std::string(0x7F, '1') + "0" + std::string(0x1F, '2') + "0" +
                         std::string(0x3F, '1') + std::string(0x1D, '2') + "000";
  EXPECT_EQ(expected, kinds);
}

TEST(TCstringTest, NarrowStopsAtFirstZeroCode) {
  TCstring s;
  s.append(uint32_t('a'));
  s.append(uint32_t(0));
  s.append(uint32_t('b'));
  EXPECT_EQ(3u, s.length());
  EXPECT_STREQ("a", s.narrow());
}

TEST(TCstringTest, SingleCodesAreStoredUnchanged) {
  TCstring s;
  s.append(uint32_t(0x8140));
  s.append(uint32_t(0xA0));  // a byte the reader would drop still narrows to itself
  s.prepend(uint32_t(0xFF));
  EXPECT_EQ("FF 8140 A0", codes(s));
  EXPECT_EQ(std::string("\xFF\x81\x40\xA0"), s.narrow());
}

TEST(TCstringTest, NarrowCopyOutlivesLaterEdits) {
  TCstring s("ab");
  const char* copy = s.narrow();
  s.append("cd");
  s.dropFront(1);
  EXPECT_STREQ("ab", copy);
  EXPECT_STREQ("bcd", s.narrow());
}

struct ClassCase {
  uint32_t code;
  int cls;
};
const ClassCase kClassCases[] = {
    {0x00, TCstring::CharControl}, {0x08, TCstring::CharControl}, {0x09, TCstring::CharBlank},
    {0x0A, TCstring::CharControl}, {0x1F, TCstring::CharControl}, {0x20, TCstring::CharBlank},
    {0x21, TCstring::CharSymbol},  {0x2F, TCstring::CharSymbol},  {0x30, TCstring::CharDigit},
    {0x39, TCstring::CharDigit},   {0x3A, TCstring::CharSymbol},  {0x40, TCstring::CharSymbol},
    {0x41, TCstring::CharUpper},   {0x5A, TCstring::CharUpper},   {0x5B, TCstring::CharSymbol},
    {0x5F, TCstring::CharSymbol},  {0x60, TCstring::CharSymbol},  {0x61, TCstring::CharLower},
    {0x7A, TCstring::CharLower},   {0x7B, TCstring::CharSymbol},  {0x7E, TCstring::CharSymbol},
    {0x7F, TCstring::CharControl}, {0x80, TCstring::CharSymbol},  {0xA0, TCstring::CharSymbol},
    {0xA5, TCstring::CharSymbol},  {0xA6, TCstring::CharKana},    {0xB1, TCstring::CharKana},
    {0xDF, TCstring::CharKana},    {0xE0, TCstring::CharSymbol},  {0xFF, TCstring::CharSymbol},
    {0x100, TCstring::CharWide},   {0x8140, TCstring::CharWide},  {0xFFFF, TCstring::CharWide},
};

TEST(TCstringTest, CharClassOfEachRange) {
  for (const ClassCase& c : kClassCases) {
    SCOPED_TRACE(c.code);
    TCstring s;
    s.append(c.code);
    EXPECT_EQ(c.cls, s.charClass(0));
  }
}

TEST(TCstringTest, ReadingPastTheEndGivesZero) {
  TCstring s("\x82\xA0\x41");
  EXPECT_EQ(TCstring::CharWide, s.charClass(0));
  EXPECT_EQ(TCstring::CharUpper, s.charClass(1));
  EXPECT_EQ(0u, s.at(2));
  EXPECT_EQ(TCstring::CharControl, s.charClass(2));
  EXPECT_EQ(0u, s.at(static_cast<uint32_t>(-1)));
  TCstring empty;
  EXPECT_EQ(0u, empty.at(0));
  EXPECT_EQ(TCstring::CharControl, empty.charClass(0));
  EXPECT_STREQ("", empty.narrow());
}

struct OrderCase {
  const char* a;
  const char* b;
  const char* result;  // "compare equals"
};
const OrderCase kOrderCases[] = {
    {"ab", "abc", "+1 0"},  // a prefix orders first
    {"abc", "ab", "-1 0"},
    {"b", "a", "-1 0"},
    {"a", "b", "+1 0"},
    {"", "a", "+1 0"},
    {"a", "", "-1 0"},
    {"", "", "0 1"},
    {"ab", "ab", "0 1"},
    {"ab", "ac", "+1 0"},
    {"A", "a", "+1 0"},            // case-sensitive, upper first
    {"9", "A", "+1 0"},            // digits before upper case
    {"Z", "_", "+1 0"},            // upper case before the underscore
    {"_", "a", "+1 0"},            // the underscore before lower case
    {"z", "\x81\x40", "+1 0"},     // a double-byte character after every byte
    {"\xDF", "\x81\x40", "+1 0"},  // half-width kana is still one byte
    {"\x81\x40", "\x81\x41", "+1 0"},
    {"\x82\xA0", "\x82\xA0", "0 1"},
};

TEST(TCstringTest, CompareOrdersReversedFromStrcmp) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    TCstring a(c.a), b(c.b);
    int order = a.compare(b);
    std::string got = (order > 0   ? "+1"
                       : order < 0 ? "-1"
                                   : "0") +
                      std::string(" ") + std::to_string(a.equals(b));
    EXPECT_EQ(c.result, got);
  }
}

TEST(TCstringTest, CompareSeesOnlyTheLiveCodes) {
  // Codes dropped from either end must not take part in the order.
  TCstring a("xab"), b("abyy");
  a.dropFront(1);
  b.dropBack(2);
  EXPECT_EQ(0, a.compare(b));
  EXPECT_EQ(1, a.equals(b));
  EXPECT_TRUE(a.is("ab"));
  EXPECT_FALSE(a.is("a"));
  EXPECT_FALSE(a.is("abc"));
}

struct IntCase {
  const char* text;
  int consume;
  int32_t value;
  const char* rest;  // the string afterwards
};
const IntCase kIntCases[] = {
    {" -12x", 0, -12, " -12x"},
    {" -12x", 1, -12, "x"},
    {"0x1F", 1, 31, ""},
    {"0x", 1, 0, "x"},      // too short for a hexadecimal prefix
    {"0X1F", 1, 0, "X1F"},  // upper-case X starts no hexadecimal number
    {"x1", 1, 0, "x1"},     // no digit: unchanged even when consuming
    {"-", 1, 0, "-"},
    {"", 1, 0, ""},
    {"+-5", 0, -5, "+-5"},
    {"-+5", 0, 5, "-+5"},     // the last sign wins
    {"- \t-7 ", 1, -7, " "},  // blanks before, between and after signs
    {"0x1G", 1, 1, "G"},
    {"  0x", 1, 0, ""},  // the prefix rule looks at the whole string
    {" 0x", 1, 0, ""},
    {" 0x1", 1, 1, ""},
    {"0xff", 0, 255, "0xff"},
    {"0xAbC;", 1, 2748, ";"},
    {"10x", 1, 10, "x"},
    {"007", 1, 7, ""},
    {"a0x1", 1, 0, "a0x1"},
    {"\x82\x4F", 1, 0, "\x82\x4F"},  // a full-width digit is no digit
    {"-0", 1, 0, ""},
    {"2147483647", 0, 2147483647, "2147483647"},
    {"2147483648", 0, INT32_MIN, "2147483648"},  // wraps in 32 bits
    {"-2147483648", 0, INT32_MIN, "-2147483648"},
    {"4294967295", 0, -1, "4294967295"},
    {"4294967296", 0, 0, "4294967296"},
    {"99999999999", 0, 1215752191, "99999999999"},
    {"0x80000000", 0, INT32_MIN, "0x80000000"},
    {"0xFFFFFFFF", 0, -1, "0xFFFFFFFF"},
    {"0x100000001", 0, 1, "0x100000001"},
    {"-0xFFFFFFFF", 0, 1, "-0xFFFFFFFF"},
};

TEST(TCstringTest, ToIntReadsSignsBasesAndWraps) {
  for (const IntCase& c : kIntCases) {
    SCOPED_TRACE(std::string(c.text) + (c.consume ? " consuming" : ""));
    TCstring s(c.text);
    int32_t value = s.toInt(c.consume);
    EXPECT_EQ(std::to_string(c.value) + "|" + c.rest, std::to_string(value) + "|" + s.narrow());
  }
}

// One edit applied to a string that starts as "abc".
struct EditCase {
  const char* name;
  void (*edit)(TCstring* s);
  const char* result;  // narrow form afterwards
};
const EditCase kEditCases[] = {
    {"dropFront(10)", [](TCstring* s) { s->dropFront(10); }, ""},
    {"dropBack(10)", [](TCstring* s) { s->dropBack(10); }, ""},
    {"dropFront(3)", [](TCstring* s) { s->dropFront(3); }, ""},
    {"dropBack(3)", [](TCstring* s) { s->dropBack(3); }, ""},
    {"dropBack(1)", [](TCstring* s) { s->dropBack(1); }, "ab"},
    {"dropFront(1)", [](TCstring* s) { s->dropFront(1); }, "bc"},
    {"dropFront(0)", [](TCstring* s) { s->dropFront(0); }, "abc"},
    {"dropFront(2)", [](TCstring* s) { s->dropFront(2); }, "c"},
    // A string left empty works as a fresh one.
    {"dropFront(3), append",
     [](TCstring* s) {
       s->dropFront(3);
       s->append("xy");
     },
     "xy"},
    {"dropBack(5), append",
     [](TCstring* s) {
       s->dropBack(5);
       s->append(uint32_t('z'));
     },
     "z"},
    {"dropFront(1), append",
     [](TCstring* s) {
       s->dropFront(1);
       s->append("d");
     },
     "bcd"},
    {"dropBack(1), append",
     [](TCstring* s) {
       s->dropBack(1);
       s->append("d");
     },
     "abd"},
    {"clear, append",
     [](TCstring* s) {
       s->clear();
       s->append("d");
     },
     "d"},
    {"assign(null)", [](TCstring* s) { s->assign(static_cast<const char*>(nullptr)); }, ""},
    {"assign(null string)", [](TCstring* s) { s->assign(static_cast<const TCstring*>(nullptr)); },
     ""},
    {"assign(self)", [](TCstring* s) { s->assign(s); }, "abc"},
    {"assign(text)", [](TCstring* s) { s->assign("\x82\xA0"); }, "\x82\xA0"},
    {"append(self)", [](TCstring* s) { s->append(s); }, "abcabc"},
    {"append(null string)", [](TCstring* s) { s->append(static_cast<const TCstring*>(nullptr)); },
     "abc"},
    {"prepend(code)", [](TCstring* s) { s->prepend(uint32_t('z')); }, "zabc"},
    {"prepend(self)", [](TCstring* s) { s->prepend(s); }, "abcabc"},
    {"prepend(null)", [](TCstring* s) { s->prepend(static_cast<const TCstring*>(nullptr)); },
     "abc"},
    {"dropFront(1), prepend(self)",
     [](TCstring* s) {
       s->dropFront(1);
       s->prepend(s);
     },
     "bcbc"},
    {"dropFront(2), append(self)",
     [](TCstring* s) {
       s->dropFront(2);
       s->append(s);
     },
     "cc"},
    {"copy is independent",
     [](TCstring* s) {
       TCstring copy(*s);
       copy.append("x");
       s->append(&copy);
     },
     "abcabcx"},
};

TEST(TCstringTest, EditsLeaveExpectedCodes) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    TCstring s("abc");
    c.edit(&s);
    EXPECT_EQ(c.result, std::string(s.narrow()));
    EXPECT_EQ(TCstring::countChars(c.result), s.length());
  }
}

TEST(TCstringTest, EditsOfAnEmptyString) {
  TCstring s;
  s.prepend(uint32_t('b'));
  s.prepend(uint32_t('a'));
  EXPECT_STREQ("ab", s.narrow());
  TCstring t;
  TCstring front("\x82\xA0x");
  t.prepend(&front);
  EXPECT_EQ("82A0 78", codes(t));
  TCstring u;
  u.dropFront(1);
  u.dropBack(1);
  EXPECT_EQ(0u, u.length());
}

struct RangeCase {
  const char* source;
  uint32_t start;
  uint32_t count;
  const char* target;  // target before the call
  const char* result;  // "returned|target afterwards"
};
const RangeCase kRangeCases[] = {
    {"hello", 1, 3, "", "3|ell"},
    {"hello", 5, 1, "", "0|"},       // start at the end: nothing
    {"hello", 6, 1, "t", "0|t"},     // start past the end: target untouched
    {"hello", 2, 100, "", "3|llo"},  // never past the end
    {"hello", 0, 0, "x", "0|x"},
    {"hello", 4, 1, "ab", "1|abo"},  // appended after the target's codes
    {"hello", 1, 0xFFFFFFFFu, "", "4|ello"},
    {"hello", 0xFFFFFFFFu, 5, "", "0|"},
    {"", 0, 5, "", "0|"},
    {"\x82\xA0\x41", 0, 1, "", "1|\x82\xA0"},  // counted in codes, not bytes
};

TEST(TCstringTest, AppendRangeToCopiesWithinBounds) {
  for (const RangeCase& c : kRangeCases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.start) + " " +
                 std::to_string(c.count));
    TCstring source(c.source), target(c.target);
    uint32_t n = source.appendRangeTo(&target, c.start, c.count);
    EXPECT_EQ(c.result, std::to_string(n) + "|" + target.narrow());
    EXPECT_STREQ(c.source, source.narrow());
  }
}

TEST(TCstringTest, RepeatedPrependAndDropFrontKeepsContent) {
  // The pattern of macro expansion: put a replacement in front, read a code off.
  TCstring line("Z");
  TCstring replacement("ab");
  for (int i = 0; i < 1000; ++i) {
    line.prepend(&replacement);
    line.dropFront(1);
  }
  EXPECT_EQ(std::string(1000, 'b') + "Z", line.narrow());
}

// Applies one random edit to both the string and a plain model of its codes.
void randomEdit(std::mt19937* rng, TCstring* s, std::u16string* model) {
  auto pick = [rng](uint32_t n) { return static_cast<uint32_t>((*rng)() % n); };
  auto randomCode = [&]() -> char16_t {
    return pick(4) == 0 ? static_cast<char16_t>(0x8140 + pick(0x3F)) : 'a' + pick(26);
  };
  switch (pick(8)) {
    case 0: {
      char16_t c = randomCode();
      s->prepend(c);
      model->insert(model->begin(), c);
      break;
    }
    case 1: {
      // Prepend a string that has itself been trimmed at the front.
      TCstring piece("#");
      std::u16string add;
      for (uint32_t k = pick(40); k > 0; --k) {
        char16_t c = randomCode();
        piece.append(c);
        add.push_back(c);
      }
      piece.dropFront(1);
      s->prepend(&piece);
      model->insert(0, add);
      break;
    }
    case 2:
    case 3: {
      uint32_t n = pick(12);
      s->dropFront(n);
      model->erase(0, n);
      break;
    }
    case 4: {
      uint32_t n = pick(6);
      s->dropBack(n);
      model->erase(model->size() > n ? model->size() - n : 0);
      break;
    }
    case 5: {
      s->append("q\x82\xA0");
      *model += u"q\x82A0";
      break;
    }
    case 6: {
      TCstring piece;
      uint32_t start = pick(s->length() + 2), count = pick(8);
      s->appendRangeTo(&piece, start, count);
      s->append(&piece);
      if (start < model->size()) *model += model->substr(start, count);
      break;
    }
    default: {
      char16_t c = randomCode();
      s->append(uint32_t(c));
      model->push_back(c);
      break;
    }
  }
}

TEST(TCstringTest, MixedEditsMatchAPlainModel) {
  std::mt19937 rng(20240611);
  TCstring s("start");
  std::u16string model = u"start";
  for (int step = 0; step < 20000; ++step) {
    randomEdit(&rng, &s, &model);
    ASSERT_EQ(model.size(), s.length()) << "step " << step;
    ASSERT_TRUE(s.view() == model) << "step " << step;
  }
  EXPECT_EQ(0u, s.at(s.length()));
  TCstring copy(s.narrow());
  EXPECT_EQ(1, copy.equals(s));
}

// The byte table of names says what the code test says for every byte.
TEST(TCstringTest, NameBytesAreTheIdentifierPartsOfOneByte) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(TCstring::isIdentifierPart(static_cast<uint32_t>(b)), TCstring::isNameByte(static_cast<unsigned char>(b))) << b;
  }
}

}  // namespace
