// tag/TCtagReader_test.cpp: tag lines split at their last tab, the line numbers
// they give (none for a bare name or a malformed number), line ends, lines out of
// range, and loading from a file.
#include "tag/TCtagReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// Every line as "NAME=N", or "NAME!" for a line without a tab, joined by '|'.
std::string dump(const TCtagReader& tags) {
  std::string out;
  TCtagReader::Entry entry;
  for (long k = 1; tags.entry(k, &entry); ++k) {
    if (k > 1) out += '|';
    out.append(entry.name);
    out += entry.hasTab ? "=" + std::to_string(entry.number) : "!";
  }
  return out;
}

struct TagCase {
  const char* what;
  std::string bytes;  // the tag file
  const char* lines;  // dump() of what it gives
};

const TagCase kCases[] = {
    {"as the converter writes them", "a.java\t\r\na.java\t:1\r\ninc/b.h\t:12\r\n",
     "a.java=0|a.java=1|inc/b.h=12"},
    {"lone line feeds", "a\t:1\nb\t:2\n", "a=1|b=2"},
    {"no line end after the last line", "a\t:1\r\nb\t:2", "a=1|b=2"},
    {"a tab inside the name", "dir\tx/a.h\t:7\r\n", "dir\tx/a.h=7"},
    {"a line feed inside the name", "src/a\nb.h\t:3\r\n", "src/a!|b.h=3"},
    {"a carriage return inside the name", "a\rb\t:1\r\n", "a\rb=1"},
    {"malformed numbers name no line", "a\t:\r\na\t:x1\r\na\t3\r\na\t:1x\r\na\t:12345678901\r\n",
     "a=0|a=0|a=0|a=0|a=0"},
    {"the largest number", "a\t:2147483647\r\n", "a=2147483647"},
    {"an empty name", "\t:4\r\n", "=4"},
    {"an empty line among them", "a\t:1\r\n\r\nb\t:2\r\n", "a=1|!|b=2"},
    {"Shift-JIS bytes in the name", "\x83\x41\x83\x43.h\t:5\r\n", "\x83\x41\x83\x43.h=5"},
    {"an empty file", "", ""},
};

TEST(TCtagReaderTest, SplitsEachLineAtItsLastTab) {
  for (const TagCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TCtagReader tags;
    tags.loadBytes(c.bytes);
    EXPECT_EQ(c.lines, dump(tags));
  }
}

TEST(TCtagReaderTest, LinesOutsideTheFileGiveNothing) {
  TCtagReader tags;
  tags.loadBytes("a\t:1\r\nb\t:2\r\n");
  TCtagReader::Entry entry;
  EXPECT_EQ(2, tags.lineCount());
  EXPECT_EQ(0, tags.entry(0, &entry));
  EXPECT_EQ(0, tags.entry(3, &entry));
  EXPECT_EQ(0, tags.entry(-1, &entry));
  EXPECT_EQ(1, tags.entry(2, &entry));
  EXPECT_EQ("b", entry.name);
}

// Short names live inside the string object itself; the lines must survive a move.
TEST(TCtagReaderTest, MovedReaderKeepsItsLines) {
  TCtagReader first;
  first.loadBytes("a\t:1\r\n");
  std::vector<TCtagReader> readers;
  readers.push_back(std::move(first));
  readers.emplace_back();
  readers.push_back(TCtagReader());
  EXPECT_EQ("a=1", dump(readers[0]));
}

TEST(TCtagReaderTest, LoadsFromAFile) {
  TempDir folder;
  const std::string& dir = folder.path();
  ASSERT_FALSE(dir.empty());
  std::string path = dir + "/Main.tag";
  std::ofstream(path, std::ios::binary) << "Main.java\t\r\nMain.java\t:1\r\n";
  TCtagReader tags;
  EXPECT_EQ(1, tags.load(path.c_str()));
  EXPECT_EQ("Main.java=0|Main.java=1", dump(tags));
  EXPECT_EQ(0, tags.load((dir + "/missing.tag").c_str()));
  EXPECT_EQ("", dump(tags));
  EXPECT_EQ(0, tags.load(dir.c_str()));  // a folder reads as no file
}

}  // namespace
