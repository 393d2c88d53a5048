// text/TCfile_test.cpp: the file wrapper: a second open is refused, reading and
// positioning, formatted writes that are never cut, write failures that stick, and
// a save that changes the target only on commit.
#include "text/TCfile.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class TCfileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  TempDir dir_;
};

TEST_F(TCfileTest, SecondOpenIsRefusedAndKeepsTheFirstFile) {
  std::string first = dir_.file("first"), second = dir_.file("second");
  TempDir::writeFile(first, "one");
  TempDir::writeFile(second, "two");
  TCfile file;
  ASSERT_EQ(1, file.open(first.c_str(), TCfile::Read));
  EXPECT_EQ(0, file.open(second.c_str(), TCfile::Read));
  EXPECT_EQ(0, file.open(dir_.file("third").c_str(), TCfile::Write));
  EXPECT_EQ(first, file.path());
  char buffer[8] = {};
  EXPECT_EQ(3, file.read(buffer, sizeof buffer));
  EXPECT_STREQ("one", buffer);
  EXPECT_EQ("first|second", TempDir::entries(dir_.path()));  // the refused write created nothing
  EXPECT_EQ(1, file.close());
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ("", file.path());
  EXPECT_EQ(1, file.open(second.c_str(), TCfile::Read));  // closed, it opens again
}

TEST_F(TCfileTest, OpenFailures) {
  TempDir::writeFile(dir_.file("plain"), "p");
  struct Case {
    std::string path;
    TCfile::Access access;
  };
  const Case kCases[] = {
      {dir_.file("missing"), TCfile::Read},
      {dir_.file("missing/x"), TCfile::Write},
      {dir_.file("plain/x"), TCfile::Write},
      {dir_.path(), TCfile::Write},  // a folder cannot be written
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    TCfile file;
    EXPECT_EQ(0, file.open(c.path.c_str(), c.access));
    EXPECT_FALSE(file.isOpen());
  }
  TCfile file;
  EXPECT_EQ(0, file.open(nullptr, TCfile::Read));
  EXPECT_EQ("plain", TempDir::entries(dir_.path()));
}

TEST_F(TCfileTest, ReadAndPosition) {
  std::string path = dir_.file("data");
  TempDir::writeFile(path, "abcdef");
  TCfile file;
  ASSERT_EQ(1, file.open(path.c_str(), TCfile::Read));
  char buffer[8] = {};
  EXPECT_EQ(2, file.read(buffer, 2));
  EXPECT_EQ(2, file.tell());
  EXPECT_EQ(1, file.seek(4));
  EXPECT_EQ(2, file.read(buffer, sizeof buffer));
  EXPECT_EQ("ef", std::string(buffer, 2));
  EXPECT_EQ(0, file.read(buffer, sizeof buffer));  // the end of the file
  // Positions are not limited to 32 bits.
  const int64_t kFar = int64_t(5) << 30;
  EXPECT_EQ(1, file.seek(kFar));
  EXPECT_EQ(kFar, file.tell());
}

TEST_F(TCfileTest, ReadingAFolderIsAnError) {
  TCfile file;
  ASSERT_EQ(1, file.open(dir_.path().c_str(), TCfile::Read));
  char buffer[8];
  EXPECT_EQ(-1, file.read(buffer, sizeof buffer));
}

TEST_F(TCfileTest, FormattedWritesAreNeverCut) {
  std::string path = dir_.file("out");
  std::string longText(3000, 'n');
  TCfile file;
  ASSERT_EQ(1, file.open(path.c_str(), TCfile::Write));
  EXPECT_EQ(1, file.writeText("["));
  EXPECT_EQ(1, file.printf("%s|%d|", longText.c_str(), -12));
  EXPECT_EQ(1, file.printf("%2d", 3));
  EXPECT_EQ(1, file.write("]\0x", 2));  // counted bytes, a NUL included
  ASSERT_EQ(1, file.commit());
  EXPECT_EQ("[" + longText + "|-12| 3]" + std::string(1, '\0'), TempDir::readFile(path));
}

TEST_F(TCfileTest, SaveChangesTargetOnlyOnCommit) {
  struct Case {
    const char* how;
    bool commit;
    const char* after;  // target bytes afterwards
  };
  const Case kCases[] = {
      {"commit", true, "new"},
      {"close", false, "old"},
      {"destruction", false, "old"},
  };
  std::string path = dir_.file("target");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.how);
    TempDir::writeFile(path, "old");
    {
      TCfile file;
      ASSERT_EQ(1, file.open(path.c_str(), TCfile::Write));
      ASSERT_EQ(1, file.writeText("new"));
      EXPECT_EQ("old", TempDir::readFile(path));  // nothing reaches the target while writing
      if (c.commit) {
        EXPECT_EQ(1, file.commit());
      } else if (std::string(c.how) == "close") {
        EXPECT_EQ(1, file.close());
      }
    }
    EXPECT_EQ(c.after, TempDir::readFile(path));
    EXPECT_EQ("target", TempDir::entries(dir_.path()));  // no temporary file left
  }
}

// Replace opens a save only where a temporary file will replace the target; where
// Write would write directly or in place it opens, creates and truncates nothing
// (a FIFO without a reader is not even opened, so it cannot block).
TEST_F(TCfileTest, ReplaceOnlyThroughATemporaryFile) {
  TempDir::writeFile(dir_.file("plain"), "old");
  TempDir::writeFile(dir_.file("linked"), "old");
  fs::create_hard_link(dir_.file("linked"), dir_.file("other"));
  ASSERT_EQ(0, mkfifo(dir_.file("fifo").c_str(), 0666));
  const std::string kListing = "fifo|linked|other|plain";
  struct Case {
    std::string path;
    int opened;
  };
  const Case kCases[] = {
      {dir_.file("plain"), 1},        {dir_.file("new"), 1},
      {dir_.file("linked"), 0},       {dir_.file("fifo"), 0},
      {"/dev/null", 0},               {dir_.file("missing/new"), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    TCfile file;
    EXPECT_EQ(c.opened, file.open(c.path.c_str(), TCfile::Replace));
    if (c.opened) {
      ASSERT_EQ(1, file.writeText("new"));
      ASSERT_EQ(1, file.commit());
      EXPECT_EQ("new", TempDir::readFile(c.path));
      TempDir::writeFile(c.path, "old");
      fs::remove(dir_.file("new"));
    }
    EXPECT_EQ("old", TempDir::readFile(dir_.file("linked")));
    EXPECT_EQ(kListing, TempDir::entries(dir_.path()));
  }
}

TEST_F(TCfileTest, WriteFailureSticksUntilClose) {
  std::string full = dir_.fullDevice();
  if (full.empty()) GTEST_SKIP() << "no device node can be made here";
  TCfile file;
  ASSERT_EQ(1, file.open(full.c_str(), TCfile::Write));
  EXPECT_FALSE(file.failed());
  EXPECT_EQ(0, file.writeText("x"));
  EXPECT_TRUE(file.failed());
  EXPECT_EQ(0, file.write("", 0));  // even a write of nothing reports the failure
  EXPECT_EQ(0, file.printf("%d", 1));
  EXPECT_EQ(0, file.commit());
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(file.failed());  // closing ends the failure with the file
  EXPECT_TRUE(fs::is_character_file(full));
}

TEST_F(TCfileTest, CommitWithoutAFileFails) {
  TCfile file;
  EXPECT_EQ(0, file.commit());
  EXPECT_EQ(1, file.close());  // closing nothing succeeds
}

}  // namespace
