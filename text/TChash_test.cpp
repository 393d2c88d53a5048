// text/TChash_test.cpp: the name hash depends on its key and on every code and the
// length, so the names that collide under one process's key do not under another.
#include "text/TChash.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace {

using namespace std::literals;

TEST(TChash, EveryCodeAndTheLengthCount) {
  TChash hash(1, 2);
  const std::u16string names[] = {u"", u"a", u"b", u"ab", u"ba", u"ab\0"s, u"abcd",
                                  u"abcde", u"abce", u"\x93\xFA", u"\x93\xFB", u"aaaa aaaa"};
  std::unordered_set<uint64_t> seen;
  for (const std::u16string& name : names) EXPECT_TRUE(seen.insert(hash.codes(name)).second);
  const std::string files[] = {"", "a", "b", "ab", "ba", "ab\0"s, "abcdefgh", "abcdefghi",
                               "abcdefgi", "\x93\xFA", "\x93\xFB", "src/a.h", "src/a.h\0"s};
  seen.clear();
  for (const std::string& file : files) EXPECT_TRUE(seen.insert(hash.bytes(file)).second);
  EXPECT_NE(hash.bytes("ab"), TChash(1, 3).bytes("ab"));
}

// Of names that share their bucket among 1024 under one key, hardly any share
// one under another key: chains cannot be built without knowing the key.
TEST(TChash, CollisionsDependOnTheKey) {
  TChash a(0x0123456789abcdefull, 42), b(0x0123456789abcdeeull, 42);
  std::u16string name = u"name_0000";
  int sameUnderA = 0, sameUnderBoth = 0;
  uint64_t bucketA = a.codes(u"name") & 1023, bucketB = b.codes(u"name") & 1023;
  for (int i = 0; i < 100000; ++i) {
    for (int k = 0; k < 4; ++k) name[5 + k] = u'0' + (i >> (4 * k) & 15);
    if ((a.codes(name) & 1023) != bucketA) continue;
    ++sameUnderA;
    if ((b.codes(name) & 1023) == bucketB) ++sameUnderBoth;
  }
  EXPECT_GT(sameUnderA, 40);
  EXPECT_LT(sameUnderBoth, 4);
  EXPECT_EQ(TChash::process().codes(u"x"), TChash::process().codes(u"x"));
}

}  // namespace
