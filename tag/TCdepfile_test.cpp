// tag/TCdepfile_test.cpp: the Make quoting of names, the rules written for a tag
// file (each file once, an empty rule for every file but the input), and the names
// with a line break that a depfile cannot hold.
#include "tag/TCdepfile.h"

#include <gtest/gtest.h>

#include <string>

#include "tag/TCtagReader.h"

namespace {

struct EscapeCase {
  const char* name;
  const char* escaped;
};

const EscapeCase kEscapeCases[] = {
    {"src/Main.java", "src/Main.java"},
    {"my dir/a.h", "my\\ dir/a.h"},
    {"a\tb.h", "a\\\tb.h"},
    {"a#b.h", "a\\#b.h"},
    {"a$b.h", "a$$b.h"},
    {"a$$b.h", "a$$$$b.h"},
    {"a\\ b.h", "a\\\\\\ b.h"},  // a backslash, then a blank: both quoted
    {"a\\\\#b.h", "a\\\\\\\\\\#b.h"},
    {"dir\\", "dir\\\\"},            // a backslash that would quote the blank after the name
    {"inc\\x\\y.h", "inc\\x\\y.h"},  // plain backslashes stay single
    {"src/\xE3\x83\xA1.java", "src/\xE3\x83\xA1.java"},
};

TEST(TCdepfileTest, EscapesNamesForMake) {
  for (const EscapeCase& c : kEscapeCases) {
    SCOPED_TRACE(c.name);
    std::string out;
    TCdepfile::appendEscaped(c.name, &out);
    EXPECT_EQ(c.escaped, out);
  }
}

struct RuleCase {
  const char* what;
  const char* tag;     // the tag file
  const char* target;  // the converted file
  const char* rules;   // the depfile
};

const RuleCase kRuleCases[] = {
    {"each file once, in the order met",
     "src/Main.java\t\r\nsrc/inc/a.h\t\r\nsrc/inc/a.h\t:1\r\nsrc/Main.java\t:2\r\n"
     "src/lib/b c.h\t:1\r\nsrc/inc/a.h\t:1\r\nsrc/Main.java\t:3\r\n",
     "out/Main.java",
     "out/Main.java: src/Main.java src/inc/a.h src/lib/b\\ c.h\n"
     "src/inc/a.h:\n"
     "src/lib/b\\ c.h:\n"},
    {"no includes", "a.java\t\r\na.java\t:1\r\n", "b.java", "b.java: a.java\n"},
    {"an empty tag file", "", "b.java", "b.java:\n"},
    {"the target quoted too", "a.java\t\r\n", "out dir/$x#.java",
     "out\\ dir/$$x\\#.java: a.java\n"},
    {"an empty name is no file", "\t\r\na.java\t:1\r\n", "b.java", "b.java: a.java\n"},
};

TEST(TCdepfileTest, WritesOneRuleAndEmptyRules) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.what);
    TCtagReader tags;
    tags.loadBytes(c.tag);
    TCdepfile depfile;
    long broken = 0;
    ASSERT_EQ(1, depfile.collect(tags, &broken));
    std::string out;
    EXPECT_EQ(1, depfile.render(c.target, &out));
    EXPECT_EQ(c.rules, out);
  }
}

struct BreakCase {
  const char* what;
  const char* tag;
  long line;  // the tag line reported
};

const BreakCase kBreakCases[] = {
    {"a line feed", "a.java\t\r\nsrc/x\ny.h\t:1\r\n", 2},  // "src/x" is left without a tab
    {"a carriage return", "a.java\t\r\nsrc/x\ry.h\t:1\r\n", 2},
    {"a carriage return ending the name", "a\r\t:1\r\n", 1},
};

TEST(TCdepfileTest, RefusesNamesWithLineBreaks) {
  for (const BreakCase& c : kBreakCases) {
    SCOPED_TRACE(c.what);
    TCtagReader tags;
    tags.loadBytes(c.tag);
    TCdepfile depfile;
    long broken = 0;
    EXPECT_EQ(0, depfile.collect(tags, &broken));
    EXPECT_EQ(c.line, broken);
    EXPECT_TRUE(depfile.names().empty());
  }
  TCdepfile depfile;
  std::string out;
  EXPECT_EQ(0, depfile.render("out/a\nb.java", &out));
  EXPECT_EQ("", out);
}

}  // namespace
