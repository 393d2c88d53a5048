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

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "jmold-file-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path_ = name.data();
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "|") + n;
  return out;
}

// A private node of the full device, so that a save which wrongly replaced a
// device by a regular file would damage only this copy, never /dev/full itself.
// Empty when the node cannot be made.
std::string fullDevice(const TempDir& dir) {
  std::string path = dir.file("full");
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return "";
  return path;
}

class TCfileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  TempDir dir_;
};

TEST_F(TCfileTest, SecondOpenIsRefusedAndKeepsTheFirstFile) {
  std::string first = dir_.file("first"), second = dir_.file("second");
  writeFile(first, "one");
  writeFile(second, "two");
  TCfile file;
  ASSERT_EQ(1, file.open(first.c_str(), TCfile::Read));
  EXPECT_EQ(0, file.open(second.c_str(), TCfile::Read));
  EXPECT_EQ(0, file.open(dir_.file("third").c_str(), TCfile::Write));
  EXPECT_EQ(first, file.path());
  char buffer[8] = {};
  EXPECT_EQ(3, file.read(buffer, sizeof buffer));
  EXPECT_STREQ("one", buffer);
  EXPECT_EQ("first|second", entries(dir_.path()));  // the refused write created nothing
  EXPECT_EQ(1, file.close());
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ("", file.path());
  EXPECT_EQ(1, file.open(second.c_str(), TCfile::Read));  // closed, it opens again
}

TEST_F(TCfileTest, OpenFailures) {
  writeFile(dir_.file("plain"), "p");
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
  EXPECT_EQ("plain", entries(dir_.path()));
}

TEST_F(TCfileTest, ReadAndPosition) {
  std::string path = dir_.file("data");
  writeFile(path, "abcdef");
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
  EXPECT_EQ("[" + longText + "|-12| 3]" + std::string(1, '\0'), readFile(path));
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
    writeFile(path, "old");
    {
      TCfile file;
      ASSERT_EQ(1, file.open(path.c_str(), TCfile::Write));
      ASSERT_EQ(1, file.writeText("new"));
      EXPECT_EQ("old", readFile(path));  // nothing reaches the target while writing
      if (c.commit) {
        EXPECT_EQ(1, file.commit());
      } else if (std::string(c.how) == "close") {
        EXPECT_EQ(1, file.close());
      }
    }
    EXPECT_EQ(c.after, readFile(path));
    EXPECT_EQ("target", entries(dir_.path()));  // no temporary file left
  }
}

TEST_F(TCfileTest, WriteFailureSticksUntilClose) {
  std::string full = fullDevice(dir_);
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
