// text/TChugePages_test.cpp: huge-page memory and the allocator of the large
// tables' arrays: which sizes take huge pages, their alignment, and a table
// whose slot array grows through them.
#include "text/TChugePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/TCdefTable.h"

namespace {

TEST(TChugePagesTest, ArraysOfWholeHugePagesUpToTheLimitTakeThem) {
  using A = TChugePageAllocator<uint64_t>;
  const size_t perPage = TChugePages::kBytes / sizeof(uint64_t);
  struct Case {
    size_t n;
    bool huge;
  };
  const Case kCases[] = {
      {1, false},
      {perPage - 1, false},
      {perPage, true},
      {perPage + 1, false},  // not a whole number of huge pages
      {perPage * 8, true},
      {A::kMaxBytes / sizeof(uint64_t), true},
      {A::kMaxBytes / sizeof(uint64_t) + perPage, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(c.huge, A::huge(c.n));
    A alloc;
    uint64_t* p = alloc.allocate(c.n);
    if (c.huge) {
      EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % TChugePages::kBytes);
    }
    // Both ends are ours to write.
    p[0] = 1;
    p[c.n - 1] = 2;
    alloc.deallocate(p, c.n);
  }
}

TEST(TChugePagesTest, ATableGrowsThroughHugeSlotArraysAndFindsEveryName) {
  // 300,000 names: slot arrays of 2, 4 and 8 MiB on the way, then cleared and
  // filled again.
  TCdefTable table;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 300000; ++i) {
      std::string name = "D" + std::to_string(i);
      table.addBytes(name, std::to_string(i * 3 + round));
    }
    ASSERT_EQ(300000u, table.count());
    for (int i = 0; i < 300000; i += 997) {
      std::string name = "D" + std::to_string(i);
      const TCdefEntry* e = table.entryAscii(name.data(), name.size());
      ASSERT_NE(nullptr, e) << name;
      EXPECT_EQ(std::to_string(i * 3 + round), e->bytes(TCdefEntry::kValue));
    }
    EXPECT_EQ(nullptr, table.entryAscii("D300000", 7));
    table.clear();
    EXPECT_EQ(0u, table.count());
  }
}

}  // namespace
