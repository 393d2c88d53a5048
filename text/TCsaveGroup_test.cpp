// text/TCsaveGroup_test.cpp: saves that succeed or fail together, an optional save
// that cannot be created, and a save written before the group commits it.
#include "text/TCsaveGroup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"
#include "text/TCfile.h"

namespace {

TCsaveGroup::Writer bytes(const std::string& text) {
  return [text](TCfile* file) { return file->write(text.data(), text.size()); };
}

class TCsaveGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    a_ = dir_.file("a");
    b_ = dir_.file("b");
    TempDir::writeFile(a_, "old a");
    TempDir::writeFile(b_, "old b");
  }
  TempDir dir_;
  std::string a_, b_;
};

TEST_F(TCsaveGroupTest, AllAreSaved) {
  TCfile written;
  ASSERT_EQ(1, written.open(b_.c_str(), TCfile::Replace));
  ASSERT_EQ(1, written.write("new b", 5));
  TCsaveGroup group;
  group.add(a_.c_str(), bytes("new a"));
  group.addWritten(b_.c_str(), &written);
  const char* failed = nullptr;
  EXPECT_EQ(1, group.commit(&failed));
  EXPECT_EQ("new a", TempDir::readFile(a_));
  EXPECT_EQ("new b", TempDir::readFile(b_));
  EXPECT_EQ("a|b", TempDir::entries(dir_.path()));
}

// The first save's text is complete, but it must not replace its target when
// the second one fails, whether that one fails to write or cannot be made.
TEST_F(TCsaveGroupTest, OneFailureSavesNone) {
  std::string full = dir_.fullDevice();
  if (full.empty()) GTEST_SKIP() << "no device node can be made here";
  std::string missing = dir_.file("missing/c");
  for (const std::string& second : {full, missing}) {
    SCOPED_TRACE(second);
    TCsaveGroup group;
    group.add(a_.c_str(), bytes("new a"));
    group.add(second.c_str(), bytes("c"));
    const char* failed = nullptr;
    EXPECT_EQ(0, group.commit(&failed));
    EXPECT_EQ(second, failed);
    EXPECT_EQ("old a", TempDir::readFile(a_));
    EXPECT_EQ("a|b|full", TempDir::entries(dir_.path()));
  }
}

// An optional save whose target is not there and cannot be created is left out;
// one that is there but cannot be written fails the group.
TEST_F(TCsaveGroupTest, OptionalSaveThatCannotBeCreatedIsLeftOut) {
  std::string kUncreatable[] = {dir_.file("missing/x"), dir_.file("b/x"), dir_.path()};
  for (const std::string& path : kUncreatable) {
    SCOPED_TRACE(path);
    TCsaveGroup group;
    group.add(a_.c_str(), bytes("new a"));
    group.add(path.c_str(), bytes("x"), true);
    const char* failed = nullptr;
    EXPECT_EQ(1, group.commit(&failed));
    EXPECT_EQ("new a", TempDir::readFile(a_));
    EXPECT_EQ("a|b", TempDir::entries(dir_.path()));
    TempDir::writeFile(a_, "old a");
  }
  std::string full = dir_.fullDevice();
  if (full.empty()) GTEST_SKIP() << "no device node can be made here";
  TCsaveGroup group;
  group.add(a_.c_str(), bytes("new a"));
  group.add(full.c_str(), bytes("x"), true);
  const char* failed = nullptr;
  EXPECT_EQ(0, group.commit(&failed));
  EXPECT_EQ("old a", TempDir::readFile(a_));
}

}  // namespace
