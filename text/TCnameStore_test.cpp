// text/TCnameStore_test.cpp: names found by their keys in the order they were
// added, values and uses kept, views that stay valid while the store grows, and
// records of every size.
#include "text/TCnameStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TCnameStore, FindsWhatWasAddedByItsNumber) {
  TCnameStore store;
  EXPECT_EQ(TCnameStore::kAbsent, store.find("a"));
  EXPECT_EQ(0u, store.add("a", "_"));
  EXPECT_EQ(1u, store.add("ab", ""));
  EXPECT_EQ(2u, store.add("b", "A"));
  EXPECT_EQ(3u, store.count());
  EXPECT_EQ(0u, store.find("a"));
  EXPECT_EQ(1u, store.find("ab"));
  EXPECT_EQ(TCnameStore::kAbsent, store.find("abc"));
  EXPECT_EQ(TCnameStore::kAbsent, store.find(""));
  EXPECT_EQ("ab", store.key(1));
  EXPECT_EQ("", store.value(1));
  EXPECT_EQ("A", store.value(2));
  EXPECT_EQ(0u, store.uses(2));
  store.use(2);
  store.use(2);
  EXPECT_EQ(2u, store.uses(2));
  EXPECT_EQ(0u, store.uses(0));
  EXPECT_EQ("A", store.value(2));  // counting leaves the record alone
}

// Past the first block, the first chunk of numbers and many index growths; the
// views handed out first still show their names.
TEST(TCnameStore, ManyNamesKeepTheirNumbersAndViews) {
  TCnameStore store;
  const uint32_t total = 200000;
  std::vector<std::string_view> first;
  for (uint32_t k = 0; k < total; ++k) {
    std::string key = "name" + std::to_string(k);
    ASSERT_EQ(k, store.add(key, std::to_string(k % 977)));
    if (k < 100) first.push_back(store.key(k));
  }
  for (uint32_t k = 0; k < total; k += 7) {
    std::string key = "name" + std::to_string(k);
    ASSERT_EQ(k, store.find(key)) << key;
    ASSERT_EQ(std::to_string(k % 977), store.value(k));
  }
  for (uint32_t k = 0; k < 100; ++k) EXPECT_EQ("name" + std::to_string(k), first[k]);
  EXPECT_EQ(TCnameStore::kAbsent, store.find("name" + std::to_string(total)));
}

// Lengths of one, two and three base-128 digits, and records larger than a block.
TEST(TCnameStore, RecordsOfEverySize) {
  TCnameStore store;
  const size_t sizes[] = {1, 127, 128, 16383, 16384, 3000000};
  for (size_t size : sizes) {
    std::string key(size, 'k'), value(size / 2 + 1, 'v');
    uint32_t n = store.add(key, value);
    store.use(n);
    EXPECT_EQ(key, store.key(n)) << size;
    EXPECT_EQ(value, store.value(n)) << size;
  }
  for (size_t size : sizes) {
    uint32_t n = store.find(std::string(size, 'k'));
    ASSERT_NE(TCnameStore::kAbsent, n) << size;
    EXPECT_EQ(size, store.key(n).size());
    EXPECT_EQ(1u, store.uses(n));
  }
  std::string binary("\0\xFF\x80z", 4);
  uint32_t n = store.add(binary, binary);
  EXPECT_EQ(n, store.find(binary));
  EXPECT_EQ(binary, store.value(n));
}

// Code order, not byte order: the kana byte 0xB1 is above the lead byte 0x82 but
// the code 0xB1 is below 0x82A0; names sharing their first eight bytes still
// order by the rest. Numbers below `from` are left out.
TEST(TCnameStore, OrderedByCodes) {
  TCnameStore store;
  const char* keys[] = {"zz", "\x82\xA0", "\xB1", "same_prefix_b", "same_prefix_a", "same_pre",
                        "A"};
  for (const char* key : keys) store.add(key, {});
  std::vector<std::string> listed;
  for (uint32_t n : store.ordered(0)) listed.emplace_back(store.key(n));
  const std::vector<std::string> expected = {"A", "same_pre", "same_prefix_a", "same_prefix_b",
                                             "zz", "\xB1", "\x82\xA0"};
  EXPECT_EQ(expected, listed);
  std::vector<uint32_t> tail = store.ordered(4);
  EXPECT_EQ((std::vector<uint32_t>{6, 5, 4}), tail);
  EXPECT_TRUE(store.ordered(store.count()).empty());
}

}  // namespace
