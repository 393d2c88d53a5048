// tests/names_test.cpp: jmold -mNAMESFILE through the binary: marked names take
// their names from the program's names file, and every way a names file can fail
// the run, with its console bytes, status 1 and the old outputs untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

// The program's names: more than this source uses.
const std::string kNames =
    RunTool::mapFile("2\n\tfarewell -> A\n\tgreet    -> _\n", "2\n\tcount -> Q\n\tunused -> _\n");

// kNames maps greet to _ and count to Q. Without a names file the first marked variable would get
// _ too, so it is the Q in the output that proves the names come from p.names.
TEST(NamesFile, MarkedNamesTakeTheirNamesFromTheFile) {
  for (const char* letter : {"-m", "-M"}) {
    SCOPED_TRACE(letter);
    RunTool tool;
    ASSERT_TRUE(tool.write("p.names", kNames));
    // A marked name followed by ( is looked up in the function list and any other in the variable
    // list. Both markers, $ and @, are covered, and greet appears twice to show that a repeat gets
    // the same name.
    ASSERT_TRUE(tool.write("in.java", "$greet(); $greet(); @count++;"));
    EXPECT_EQ(0, tool.run({std::string(letter) + "p.names", "in.java", "out.java", "out.tag",
                           "out.map"}));
    // The elapsed time differs from run to run, so a successful run is compared through
    // maskedConsole().
    EXPECT_EQ(RunTool::started("in.java", "out.java") + RunTool::finished(),
              tool.maskedConsole());
    EXPECT_EQ(RunTool::crlf({"", "_(); _(); Q++;"}), tool.read("out.java"));
    // The map lists the pairs this run used.
    EXPECT_EQ(RunTool::mapFile("1\n\tgreet -> _\n", "1\n\tcount -> Q\n"), tool.read("out.map"));
  }
}

TEST(NamesFile, FailuresSaveNothing) {
  const std::string kOld = "old\r\n";
  struct Case {
    const char* what;
    std::string names;  // bytes of p.names; kNoFile: none
    std::vector<std::string> switches;
    std::string source;
    std::string messages;  // after the file names and rule
  };
  const std::string kConvertFailed = Messages::kMsgConvertFailed;
  const Case kCases[] = {
      {"no names file", RunTool::kNoFile, {}, "$greet();",
       RunTool::format(Messages::kMsgCannotOpen, "p.names")},
      {"a line not in the map format", RunTool::mapFile("1\n\tgreet _\n", "0\n"), {}, "$greet();",
       RunTool::format(Messages::kMsgBadNamesFile, "p.names", 3)},
      {"a marked name the file lacks (a stale file)", kNames, {}, "$greet();\r\n$other = 1;",
       RunTool::format(Messages::kMsgNotInNamesFile, "in.java", 2, "other") + kConvertFailed},
      {"a function name the file has only as a variable", kNames, {}, "$count();",
       RunTool::format(Messages::kMsgNotInNamesFile, "in.java", 1, "count") + kConvertFailed},
      {"a name reserved by -r", kNames, {"-rQ"}, "$greet(); @count++;",
       RunTool::format(Messages::kMsgReservedName, "in.java", 1, "Q") + kConvertFailed},
      {"a name reserved before its use", kNames, {}, "#pragma reserve_func A\r\n$farewell();",
       RunTool::format(Messages::kMsgReservedName, "in.java", 2, "A") + kConvertFailed},
      {"a name reserved after its use", kNames, {}, "$greet();\r\n#pragma reserve x, _",
       RunTool::format(Messages::kMsgReservedName, "in.java", 2, "_") + kConvertFailed},
      {"a keyword as a name", RunTool::mapFile("0\n", "1\n\tx -> int\n"), {}, "$x = 1;",
       RunTool::format(Messages::kMsgReservedName, "in.java", 1, "int") + kConvertFailed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RunTool tool;
    // kNoFile marks the case that leaves p.names out, so -m then points at a missing file.
    if (c.names != RunTool::kNoFile) {
      ASSERT_TRUE(tool.write("p.names", c.names));
    }
    ASSERT_TRUE(tool.write("in.java", c.source));
    // With old bytes in all three outputs, a failed run that truncated, removed or replaced any of
    // them shows up in the last loop.
    for (const char* out : {"out.java", "out.tag", "out.map"}) ASSERT_TRUE(tool.write(out, kOld));
    std::vector<std::string> args = c.switches;
    args.insert(args.end(), {"-mp.names", "in.java", "out.java", "out.tag", "out.map"});
    EXPECT_EQ(1, tool.run(args));
    EXPECT_EQ(RunTool::started("in.java", "out.java") + c.messages, tool.console());
    for (const char* out : {"out.java", "out.tag", "out.map"}) EXPECT_EQ(kOld, tool.read(out));
  }
}

// The map argument ./p.names and the switch's p.names are spelled differently but are one file, so
// comparing the two strings would not catch the clash.
TEST(NamesFile, NoOutputReplacesTheNamesFile) {
  RunTool tool;
  ASSERT_TRUE(tool.write("p.names", kNames));
  ASSERT_TRUE(tool.write("in.java", "$greet();"));
  EXPECT_EQ(1, tool.run({"-mp.names", "in.java", "out.java", "out.tag", "./p.names"}));
  EXPECT_EQ(RunTool::started("in.java", "out.java") +
                RunTool::format(Messages::kMsgSameAsInput, "./p.names"),
            tool.console());
  EXPECT_EQ(kNames, tool.read("p.names"));
  // Only the map slot clashes, yet out.java must not appear either: the run is refused before any
  // output is saved.
  EXPECT_EQ(RunTool::kNoFile, tool.read("out.java"));
}

}  // namespace
