// tests/names_test.cpp: jmold -mNAMESFILE through the binary: marked names take
// their names from the program's names file, and every way a names file can fail
// the run, with its console bytes, status 1 and the old outputs untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/RunTool.h"

namespace {

const std::string kRule = std::string(80, '-') + "\n";
// "関数名変更数\t" and "変数名変更数\t" before each count.
const std::string kFunctionCount = "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t";
const std::string kVariableCount = "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t";
// "名前ファイルが不正です %s :%d\n"
const char kMsgBadNames[] =
    "\x96\xBC\x91O\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7 %s :%d\n";
// "名前ファイルにない名前です %s :%d  \"%s\"\n"
const char kMsgNotInNames[] =
    "\x96\xBC\x91O\x83t\x83@\x83" "C\x83\x8B\x82\xC9\x82\xC8\x82\xA2\x96\xBC\x91O\x82\xC5\x82\xB7"
    " %s :%d  \"%s\"\n";
// "予約された名前です %s :%d  \"%s\"\n"
const char kMsgReserved[] =
    "\x97\x5C\x96\xF1\x82\xB3\x82\xEA\x82\xBD\x96\xBC\x91O\x82\xC5\x82\xB7 %s :%d  \"%s\"\n";

std::string mapFile(const std::string& functions, const std::string& variables) {
  return kRule + kFunctionCount + functions + kRule + kVariableCount + variables + kRule;
}

// The program's names: more than this source uses.
const std::string kNames = mapFile("2\n\tfarewell -> A\n\tgreet    -> _\n",
                                   "2\n\tcount -> Q\n\tunused -> _\n");

TEST(NamesFile, MarkedNamesTakeTheirNamesFromTheFile) {
  for (const char* letter : {"-m", "-M"}) {
    SCOPED_TRACE(letter);
    RunTool tool;
    ASSERT_TRUE(tool.write("p.names", kNames));
    ASSERT_TRUE(tool.write("in.java", "$greet(); $greet(); @count++;"));
    EXPECT_EQ(0, tool.run({std::string(letter) + "p.names", "in.java", "out.java", "out.tag",
                           "out.map"}));
    EXPECT_EQ(RunTool::started("in.java", "out.java") + RunTool::finished(),
              tool.maskedConsole());
    EXPECT_EQ(RunTool::crlf({"", "_(); _(); Q++;"}), tool.read("out.java"));
    // The map lists the pairs this run used.
    EXPECT_EQ(mapFile("1\n\tgreet -> _\n", "1\n\tcount -> Q\n"), tool.read("out.map"));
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
      {"a line not in the map format", kRule + kFunctionCount + "1\n\tgreet _\n", {}, "$greet();",
       RunTool::format(kMsgBadNames, "p.names", 3)},
      {"a marked name the file lacks (a stale file)", kNames, {}, "$greet();\r\n$other = 1;",
       RunTool::format(kMsgNotInNames, "in.java", 2, "other") + kConvertFailed},
      {"a function name the file has only as a variable", kNames, {}, "$count();",
       RunTool::format(kMsgNotInNames, "in.java", 1, "count") + kConvertFailed},
      {"a name reserved by -r", kNames, {"-rQ"}, "$greet(); @count++;",
       RunTool::format(kMsgReserved, "in.java", 1, "Q") + kConvertFailed},
      {"a name reserved before its use", kNames, {}, "#pragma reserve_func A\r\n$farewell();",
       RunTool::format(kMsgReserved, "in.java", 2, "A") + kConvertFailed},
      {"a name reserved after its use", kNames, {}, "$greet();\r\n#pragma reserve x, _",
       RunTool::format(kMsgReserved, "in.java", 2, "_") + kConvertFailed},
      {"a keyword as a name", mapFile("0\n", "1\n\tx -> int\n"), {}, "$x = 1;",
       RunTool::format(kMsgReserved, "in.java", 1, "int") + kConvertFailed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RunTool tool;
    if (c.names != RunTool::kNoFile) {
      ASSERT_TRUE(tool.write("p.names", c.names));
    }
    ASSERT_TRUE(tool.write("in.java", c.source));
    for (const char* out : {"out.java", "out.tag", "out.map"}) ASSERT_TRUE(tool.write(out, kOld));
    std::vector<std::string> args = c.switches;
    args.insert(args.end(), {"-mp.names", "in.java", "out.java", "out.tag", "out.map"});
    EXPECT_EQ(1, tool.run(args));
    EXPECT_EQ(RunTool::started("in.java", "out.java") + c.messages, tool.console());
    for (const char* out : {"out.java", "out.tag", "out.map"}) EXPECT_EQ(kOld, tool.read(out));
  }
}

TEST(NamesFile, NoOutputReplacesTheNamesFile) {
  // "入力ファイルと同じです %s\n"
  const char kMsgSameAsInput[] =
      "\x93\xFC\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x82\xC5\x82\xB7 %s\n";
  RunTool tool;
  ASSERT_TRUE(tool.write("p.names", kNames));
  ASSERT_TRUE(tool.write("in.java", "$greet();"));
  EXPECT_EQ(1, tool.run({"-mp.names", "in.java", "out.java", "out.tag", "./p.names"}));
  EXPECT_EQ(RunTool::started("in.java", "out.java") +
                RunTool::format(kMsgSameAsInput, "./p.names"),
            tool.console());
  EXPECT_EQ(kNames, tool.read("p.names"));
  EXPECT_EQ(RunTool::kNoFile, tool.read("out.java"));
}

}  // namespace
