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

}  // namespace
