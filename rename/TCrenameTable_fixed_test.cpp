// rename/TCrenameTable_fixed_test.cpp: a table whose new names come from a fixed
// set (a program's names file) instead of the generator.
#include "rename/TCrenameTable.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/KeyText.h"

namespace {

// A table with a fixed set: the names of a program's names file.
class TCrenameTableFixed : public ::testing::Test {
 protected:
  void SetUp() override {
    table.useFixedNames();
    fixPair("greet", "_");
    fixPair("farewell", "A");
  }
  bool fixPair(const char* source, const char* newName) {
    TCstring s(source), n(newName);
    return table.fix(&s, &n);
  }
  bool usedFixed(const char* name) const {
    TCstring n(name);
    return table.isUsedFixedName(&n);
  }
  // The new name rename() gives, "<null>" for none.
  std::string renamed(const char* source) {
    TCstring s(source);
    return narrowOf(table.rename(&s));
  }
  TCrenameTable table;
};

TEST_F(TCrenameTableFixed, NamesComeFromTheSetAndNothingIsGenerated) {
  EXPECT_EQ("A", renamed("farewell"));
  EXPECT_EQ("_", renamed("greet"));
  EXPECT_EQ("A", renamed("farewell"));
  EXPECT_EQ(0u, table.nameCounter());
  // The map lists what was used, with its uses.
  ASSERT_EQ(2u, table.count());
  EXPECT_EQ("farewell", table.entry(0).source);
  EXPECT_EQ(2u, table.entry(0).uses);
  EXPECT_EQ(1u, table.entry(1).uses);
}

TEST_F(TCrenameTableFixed, MissingOrReservedNameIsRefusedAndNotStored) {
  EXPECT_EQ("<null>", renamed("other"));
  TCstring a("A");
  table.reserve(&a);
  EXPECT_EQ("<null>", renamed("farewell"));
  TCstring farewell("farewell");
  EXPECT_EQ("A", narrowOf(table.fixedName(&farewell)));
  EXPECT_EQ(0u, table.count());
}

TEST_F(TCrenameTableFixed, EachSourceAndEachNameOnce) {
  EXPECT_FALSE(fixPair("greet", "B"));
  EXPECT_FALSE(fixPair("other", "A"));
  EXPECT_FALSE(fixPair("", "B"));
  EXPECT_FALSE(fixPair("other", ""));
  EXPECT_TRUE(fixPair("other", "B"));
}

TEST_F(TCrenameTableFixed, UsedFixedNameIsKnownOnlyAfterItsUse) {
  EXPECT_FALSE(usedFixed("_"));
  renamed("greet");
  EXPECT_TRUE(usedFixed("_"));
  EXPECT_FALSE(usedFixed("A"));
  EXPECT_FALSE(usedFixed("greet"));
}

}  // namespace
