// tag/TCsmap_test.cpp: the source map of a tag file: the header and the file
// section, how output lines gather into ranges (runs of source lines, one source
// line over several output lines, gaps, file changes, lines without a number),
// a name that a line break cut, and the source paths a debugger looks files up by.
#include "tag/TCsmap.h"

#include <gtest/gtest.h>

#include <string>

#include "tag/TCtagReader.h"

namespace {

const char kHeader[] = "SMAP\nMain.java\njmold\n*S jmold\n*F\n";

std::string render(const std::string& tag, const char* package = "") {
  TCtagReader tags;
  tags.loadBytes(tag);
  std::string out;
  long broken = 0;
  if (!TCsmap("/work").render("out/Main.java", package, tags, &out, &broken)) {
    return "broken at " + std::to_string(broken);
  }
  return out;
}

// Only the line section, its lines joined with '|'.
std::string lineSection(const std::string& tag) {
  std::string map = render(tag);
  size_t begin = map.find("*L\n");
  size_t end = map.find("*E\n");
  if (begin == std::string::npos || end == std::string::npos) return "no line section: " + map;
  std::string lines = map.substr(begin + 3, end - begin - 3);
  if (!lines.empty()) lines.pop_back();  // the last line's line feed
  for (char& c : lines) c = c == '\n' ? '|' : c;
  return lines;
}

TEST(TCsmapTest, WholeMapOfAFileWithAHeader) {
  const char tag[] =
      "src/Main.java\t\r\n"     // 1: the line jmold writes first, tied to no line
      "src/Main.java\t:1\r\n"   // 2
      "src/Main.java\t:2\r\n"   // 3
      "src/inc/util.h\t:1\r\n"  // 4
      "src/inc/util.h\t:2\r\n"  // 5
      "src/Main.java\t:4\r\n"   // 6
      "src/Main.java\t:5\r\n";  // 7
  EXPECT_EQ(std::string(kHeader) +
                "+ 1 Main.java\nMain.java\n+ 2 util.h\ninc/util.h\n"
                "*L\n1#1,2:2\n1#2,2:4\n4#1,2:6\n*E\n",
            render(tag));
}

struct RangeCase {
  const char* what;
  const char* tag;    // lines of the tag file
  const char* lines;  // the line section, joined with '|'
};

const RangeCase kRangeCases[] = {
    {"a run of source lines is one range", "a\t:3\na\t:4\na\t:5\na\t:6\n", "3#1,4:1"},
    {"one source line over three output lines", "a\t:7\na\t:7\na\t:7\nb\t:1\n", "7#1:1,3|1#2:4"},
    {"source lines two output lines each", "a\t:1\na\t:1\na\t:2\na\t:2\na\t:3\na\t:3\n",
     "1#1,3:1,2"},
    {"a source line left out starts a new range", "a\t:1\na\t:2\na\t:4\na\t:5\n", "1#1,2:1|4,2:3"},
    {"an output line tied to no line ends a range", "a\t:1\na\t\na\t:2\n", "1#1:1|2:3"},
    {"the file is named again only after a change", "a\t:1\nb\t:1\na\t:9\n", "1#1:1|1#2:2|9#1:3"},
    {"lines going back", "a\t:5\na\t:4\na\t:3\n", "5#1:1|4:2|3:3"},
    {"a run broken by two output lines of its last source line", "a\t:1\na\t:2\na\t:2\na\t:3\n",
     "1#1:1|2:2,2|3:4"},
    {"an empty name and malformed numbers map nothing", "\t:3\na\t:x\na\t:1\n", "1#1:3"},
    {"no line tied to a source line", "a\t\nb\t\n", ""},
};

TEST(TCsmapTest, OutputLinesGatherIntoRanges) {
  for (const RangeCase& c : kRangeCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.lines, lineSection(c.tag));
  }
}

// A name with a line feed makes the tag file longer than the output: every line
// after it would point one line off, so there is no map.
TEST(TCsmapTest, NameCutByALineBreakGivesNoMap) {
  EXPECT_EQ("broken at 2", render("a\t:1\nsrc/x\ny.h\t:1\n"));
  EXPECT_EQ("broken at 1", render("a\rb\t:1\n"));
  TCtagReader tags;
  std::string out;
  long broken = -1;
  EXPECT_FALSE(TCsmap("/work").render("out/Ma\nin.java", "", tags, &out, &broken));
  EXPECT_EQ(0, broken);
}

// File names that are no UTF-8 are Shift-JIS and come out as UTF-8.
TEST(TCsmapTest, ShiftJisNamesBecomeUtf8) {
  std::string map = render("src/\x83\x81.java\t:1\n");
  EXPECT_NE(std::string::npos, map.find("+ 1 \xE3\x83\xA1.java\n\xE3\x83\xA1.java\n")) << map;
}

struct PathCase {
  const char* file;
  const char* mainFile;
  const char* package;
  const char* path;
};

const PathCase kPathCases[] = {
    {"src/Main.java", "src/Main.java", "", "Main.java"},
    {"src/app/Main.java", "src/app/Main.java", "app/game", "app/game/Main.java"},
    {"src/inc/util.h", "src/Main.java", "", "inc/util.h"},
    {"src/app/game/inc/util.h", "src/app/game/Main.java", "app/game", "app/game/inc/util.h"},
    // A header beside the package's folder lies beside it below the root too.
    {"src/app/common/x.h", "src/app/game/Main.java", "app/game", "app/common/x.h"},
    {"common/x.h", "src/Main.java", "", "../common/x.h"},
    {"./src/./inc/../inc/u.h", "src/Main.java", "", "inc/u.h"},
    // Relative names are taken from the working folder, so they meet absolute ones.
    {"/work/src/inc/u.h", "src/Main.java", "", "inc/u.h"},
    {"inc/u.h", "/work/Main.java", "", "inc/u.h"},
    // A main file named ".." (or "/") has no folder: it took the folder of nothing
    // and made ".." without end.
    {"inc/u.h", "..", "", "work/inc/u.h"},
    {"inc/u.h", "/", "", "work/inc/u.h"},
};

TEST(TCsmapTest, SourcePathsStartAtThePackageRoot) {
  TCsmap smap("/work");
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(c.path, smap.sourcePath(c.file, c.mainFile, c.package));
  }
}

}  // namespace
