// text/TCoutText_test.cpp: the append-only line text: the bytes it saves, lines read
// back across its blocks (lines ending in CR included), and failed saves, streamed
// or not.
#include "text/TCoutText.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "text/TCfile.h"

namespace {

// Lines as they are appended, and what joined() and every line(i) must then give.
struct OutCase {
  std::vector<std::string> lines;
  const char* joined;
};
const OutCase kCases[] = {
    {{}, ""},
    {{""}, ""},
    {{"", ""}, "\r\n"},
    {{"a", "b", ""}, "a\r\nb\r\n"},
    {{"a\r", "\r", "b"}, "a\r\r\n\r\r\nb"},  // a CR of the line stays the line's
};

TEST(TCoutTextTest, JoinsWithCrLfAndReadsEveryLineBack) {
  for (const OutCase& c : kCases) {
    SCOPED_TRACE(c.joined);
    TCoutText text;
    for (const std::string& line : c.lines) text.appendLine(line.data(), line.size());
    EXPECT_EQ(c.joined, text.joined());
    ASSERT_EQ(static_cast<long>(c.lines.size()), text.lineCount());
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(c.lines[i], text.line(static_cast<long>(i)));
    EXPECT_EQ("", text.line(text.lineCount()));
  }
}

// Lines of every length around the block size, read back after each append, so
// the index is made again as the text grows.
const size_t kLengths[] = {0, 1, 1000000, 48575, 48574, 3 << 20, 5, 1 << 20, 0, 7};

TEST(TCoutTextTest, LinesStayWholeAcrossBlocks) {
  TCoutText text;
  std::vector<std::string> lines;
  std::string expected;
  for (size_t n : kLengths) {
    std::string line(n, static_cast<char>('a' + lines.size()));
    text.appendLine(line.data(), 3 < n ? 3 : n, line.data() + (3 < n ? 3 : n), n - (3 < n ? 3 : n));
    if (!lines.empty()) expected += "\r\n";
    expected += line;
    lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], text.line(static_cast<long>(i))) << i;
  }
  EXPECT_EQ(expected, text.joined());
  TempDir dir;
  ASSERT_EQ(1, text.save(dir.file("out").c_str()));
  EXPECT_EQ(expected, TempDir::readFile(dir.file("out")));
}

// A text cleared after lines of every length is a new text: filled again, it
// reads back and joins only the new lines.
TEST(TCoutTextTest, ClearedTextHoldsOnlyTheLinesAfter) {
  TCoutText text;
  for (size_t n : kLengths) {
    std::string line(n, 'x');
    text.appendLine(line.data(), n);
  }
  text.clear();
  EXPECT_EQ(0, text.lineCount());
  EXPECT_EQ("", text.joined());
  std::string expected;
  for (size_t k = 0; k < 3; ++k) {
    for (size_t n : kLengths) {
      std::string line(n, static_cast<char>('a' + k));
      text.appendLine(line.data(), n);
      if (!expected.empty() || text.lineCount() > 1) expected += "\r\n";
      expected += line;
    }
    ASSERT_EQ(expected, text.joined());
    EXPECT_EQ(std::string(kLengths[2], static_cast<char>('a' + k)), text.line(2));
    text.clear();
    expected.clear();
  }
}

// The same lines streamed: blocks filled exactly, lines that span blocks, lines
// longer than a block; the target keeps its old bytes until the save commits.
TEST(TCoutTextTest, StreamedSaveWritesTheSameBytes) {
  TempDir dir;
  std::string target = dir.file("out");
  TempDir::writeFile(target, "old");
  TCfile file;
  ASSERT_EQ(1, file.open(target.c_str(), TCfile::Replace));
  TCoutText text;
  text.streamTo(&file);
  std::string expected;
  char letter = 'a';
  // The fourth line fills the first block to its last byte.
  const size_t kStreamed[] = {0, 1, 1000000, 48569, 5, 3 << 20, 1 << 20, 0, 7};
  for (size_t n : kStreamed) {
    std::string line(n, letter++);
    text.appendLine(line.data(), 3 < n ? 3 : n, line.data() + (3 < n ? 3 : n), n - (3 < n ? 3 : n));
    if (letter != 'b') expected += "\r\n";
    expected += line;
    ASSERT_EQ("old", TempDir::readFile(target));
  }
  EXPECT_EQ(static_cast<long>(std::size(kStreamed)), text.lineCount());
  ASSERT_EQ(1, text.save(nullptr));
  EXPECT_TRUE(expected == TempDir::readFile(target)) << TempDir::readFile(target).size();
  EXPECT_EQ("out", TempDir::entries(dir.path()));
}

TEST(TCoutTextTest, FailedSaveKeepsTheTarget) {
  TempDir dir;
  std::string device = dir.fullDevice();
  if (device.empty()) GTEST_SKIP() << "no full device";
  TCoutText text;
  std::string line(3 << 20, 'x');
  text.appendLine(line.data(), line.size());
  EXPECT_EQ(0, text.save(device.c_str()));
  EXPECT_EQ(0, text.save(dir.file("no/such/folder/out").c_str()));
  EXPECT_EQ(std::string::npos, TempDir::entries(dir.path()).find("out"));
}

// A streamed save whose writes fail part way (past a file-size limit, as on a full
// disk), and one the run abandons before saving: the target keeps its old bytes
// and the temporary file goes, once the writer thread is done with it.
TEST(TCoutTextTest, StreamedSaveThatFailsOrIsAbandonedKeepsTheTarget) {
  TempDir dir;
  std::string target = dir.file("out");
  TempDir::writeFile(target, "old");
  std::string line(300000, 'x');
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  struct rlimit limited = saved;
  limited.rlim_cur = 3 << 20;
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < limited.rlim_cur) GTEST_SKIP();
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
  int saveResult;
  {
    TCfile file;
    ASSERT_EQ(1, file.open(target.c_str(), TCfile::Replace));
    TCoutText text;
    text.streamTo(&file);
    for (int i = 0; i < 40; ++i) text.appendLine(line.data(), line.size());
    saveResult = text.save(nullptr);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(0, saveResult);
  EXPECT_EQ("old", TempDir::readFile(target));
  EXPECT_EQ("out", TempDir::entries(dir.path()));
  {
    TCfile file;
    ASSERT_EQ(1, file.open(target.c_str(), TCfile::Replace));
    TCoutText text;
    text.streamTo(&file);
    for (int i = 0; i < 40; ++i) text.appendLine(line.data(), line.size());
  }
  EXPECT_EQ("old", TempDir::readFile(target));
  EXPECT_EQ("out", TempDir::entries(dir.path()));
}

}  // namespace
