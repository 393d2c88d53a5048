// text/TCoutText_test.cpp: the append-only line text: the bytes it saves, lines read
// back across its blocks (lines ending in CR included), and a failed save.
#include "text/TCoutText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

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
TEST(TCoutTextTest, LinesStayWholeAcrossBlocks) {
  TCoutText text;
  std::vector<std::string> lines;
  std::string expected;
  const size_t kLengths[] = {0, 1, 1000000, 48575, 48574, 3 << 20, 5, 1 << 20, 0, 7};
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

}  // namespace
