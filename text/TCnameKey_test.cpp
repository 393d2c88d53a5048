// text/TCnameKey_test.cpp: every string of codes has one key that gives it back,
// its narrow form is TCstring's, and keys order as TCstring::compare orders codes,
// also where Shift-JIS bytes order otherwise.
#include "text/TCnameKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/TCstring.h"

namespace {

TCstring codesOf(const std::u16string& codes) {
  TCstring s;
  for (char16_t c : codes) s.append(uint32_t(c));
  return s;
}

struct KeyCase {
  const char* what;
  std::u16string codes;
  bool codeForm;  // the key cannot be the Shift-JIS bytes
};

const KeyCase kCases[] = {
    {"ASCII", u"value_1", false},
    {"double-byte", u"\x93BE\x935F", false},
    {"lead bytes as codes of their own", u"\x93\xBE\x93\x5F", true},
    {"double-byte name", u"\x9357\x8CA9x", false},
    {"half-width kana", u"\xB1\xDFz", false},
    {"trail byte 0", u"\x8100" u"a", false},
    {"lead byte of its own at the end", u"a\x81", false},
    {"lead byte of its own before a code", u"\x81" u"@", true},
    {"code 0", std::u16string(u"a\0b", 3), true},
    {"dropped byte values", u"\x80\xA0\xFD\xFF", true},
    {"high byte that leads nothing", u"\x4142", true},
    {"only code 0", std::u16string(1, u'\0'), true},
};

TEST(TCnameKey, GivesTheCodesBackAndTheirNarrowForm) {
  for (const KeyCase& c : kCases) {
    TCstring name = codesOf(c.codes);
    std::string key;
    TCnameKey::encode(name, &key);
    EXPECT_EQ(c.codeForm, TCnameKey::isCodeForm(key)) << c.what;
    TCstring back("leftover");
    TCnameKey::decode(key, &back);
    EXPECT_EQ(c.codes, std::u16string(back.view())) << c.what;
    std::string narrow, fromKey;
    name.appendNarrowTo(&narrow);
    TCnameKey::appendNarrow(key, &fromKey);
    EXPECT_EQ(narrow, fromKey) << c.what;
    EXPECT_EQ(narrow.size(), TCnameKey::narrowSize(key)) << c.what;
    if (!c.codeForm) {
      EXPECT_EQ(narrow, key) << c.what;
    }
  }
}

// Codes whose narrow forms are the same bytes are still two names.
TEST(TCnameKey, NamesWithOneNarrowFormHaveTwoKeys) {
  std::string split, joined;
  TCnameKey::encode(codesOf(u"\x81\x40"), &split);
  TCnameKey::encode(codesOf(u"\x8140"), &joined);
  EXPECT_NE(split, joined);
  std::string a, b;
  TCnameKey::encode(codesOf(std::u16string(u"x\0y", 3)), &a);
  TCnameKey::encode(codesOf(std::u16string(u"x\0z", 3)), &b);
  EXPECT_NE(a, b);
}

TEST(TCnameKey, OrdersAsTheCodes) {
  // Long names share their first eight bytes and must be told apart by compare().
  std::vector<std::u16string> names = {
      u"", u"a", u"ab", u"abc", u"abd", u"b", u"B", u"_x", u"z", u"0",
      u"\xB1",                 // kana 0xB1 orders before 0x82A0, though 0xB1 > 0x82 as bytes
      u"\x82\xA0",             // 0x82A0 as one code
      u"\x82A0", u"\x82A0" u"a", u"\x8140", u"\xE040",
      u"a\x83",                // a lead byte of its own: 0x83 orders before 0x8240
      u"a\x8240", u"a\x81", u"a\x8140",
      std::u16string(u"a\0", 2), u"\x81" u"@", u"\xFF", u"\x4142",
      u"longname_1", u"longname_2", u"longname", u"\x9357\x8CA9\x9357" u"a", u"\x9357\x8CA9\x9357" u"b",
  };
  for (const std::u16string& x : names) {
    for (const std::u16string& y : names) {
      TCstring sx = codesOf(x), sy = codesOf(y);
      std::string kx, ky;
      TCnameKey::encode(sx, &kx);
      TCnameKey::encode(sy, &ky);
      int order = sx.compare(sy);
      ASSERT_EQ(order, TCnameKey::compare(kx, ky)) << sx.narrow() << " against " << sy.narrow();
      // The prefixes never contradict the order; they tell it apart for these.
      uint64_t px = TCnameKey::orderPrefix(kx), py = TCnameKey::orderPrefix(ky);
      if (order != 0) {
        ASSERT_TRUE(order > 0 ? px <= py : px >= py) << sx.narrow() << " against " << sy.narrow();
      }
    }
  }
}

}  // namespace
