// tests/cli_test.cpp: the command line through the real binary: the banner, the
// usage text, switch groups, -d definitions, positional slots, the exit status and
// the report lines of a complete run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

struct UsageCase {
  const char* what;
  std::vector<std::string> args;
  bool tooFew;  // "引数が足りません。" comes before the usage lines
};

const UsageCase kUsageCases[] = {
    {"no arguments", {}, true},
    {"one positional", {"in.java"}, true},
    {"a definition is no positional", {"in.java", "-dX"}, true},
    {"-h", {"-h"}, false},
    {"-H", {"-H"}, false},
    {"-?", {"-?"}, false},
    {"help after two positionals", {"in.java", "out.java", "-h"}, false},
    {"help before a missing input", {"-h", "missing.java", "out.java"}, false},
    {"h before an unknown letter wins", {"in.java", "out.java", "-hx"}, false},
    {"in -hd the help wins", {"in.java", "out.java", "-hd"}, false},
    {"j takes nothing: the h after it is help", {"in.java", "out.java", "-jh"}, false},
    {"--help", {"in.java", "out.java", "--help"}, false},
};

TEST(CommandLine, UsageEndsWithStatus255) {
  for (const UsageCase& c : kUsageCases) {
    SCOPED_TRACE(c.what);
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", "a\r\n"));
    EXPECT_EQ(255, tool.run(c.args));
    EXPECT_EQ(RunTool::banner() + (c.tooFew ? Messages::kMsgTooFew : "") + RunTool::usage(),
              tool.console());
    EXPECT_EQ("in.java", tool.listing());  // nothing written
  }
}

// Runs "switches... in.java out.java" on a one-line source and checks a complete
// run whose second output line is line.
void expectConverted(const std::vector<std::string>& switches, const char* source,
                     const char* line) {
  RunTool tool;
  ASSERT_TRUE(tool.write("in.java", source));
  std::vector<std::string> args = switches;
  args.push_back("in.java");
  args.push_back("out.java");
  EXPECT_EQ(0, tool.run(args));
  EXPECT_EQ(RunTool::started("in.java", "out.java") + RunTool::finished(), tool.maskedConsole());
  EXPECT_EQ(RunTool::crlf({"", line}), tool.read("out.java"));
}

// One source line naming every macro the switches may define; an undefined name
// stays as written, a defined one is replaced by its value.
struct DefineCase {
  std::vector<std::string> switches;
  const char* line;  // second output line
};

const DefineCase kDefineCases[] = {
    {{"-dDEBUG"}, ",LEVEL,h,X"},  // empty value
    {{"-dLEVEL=2"}, "DEBUG,2,h,X"},
    {{"-DX=1"}, "DEBUG,LEVEL,h,1"},                // capital D
    {{"-dh"}, "DEBUG,LEVEL,,X"},                   // d takes the rest: h is a name here
    {{"-d=1"}, "DEBUG,LEVEL,h,X"},                 // empty name: nothing defined
    {{"-d"}, "DEBUG,LEVEL,h,X"},                   // letter at the end: nothing defined
    {{"-dX=1", "-dX=2"}, "DEBUG,LEVEL,h,2"},       // a later definition replaces
    {{"-dX=a=b"}, "DEBUG,LEVEL,h,a=b"},            // the value runs past a second =
    {{"-dX=\x82\xA0"}, "DEBUG,LEVEL,h,\x82\xA0"},  // bytes of the value come back unchanged
    {{"-", "-dX=4"}, "DEBUG,LEVEL,h,4"},           // a lone - is ignored
};

TEST(CommandLine, DefineSwitches) {
  for (const DefineCase& c : kDefineCases) {
    SCOPED_TRACE(c.switches.back());
    expectConverted(c.switches, "DEBUG,LEVEL,h,X", c.line);
  }
}

struct RefusedCase {
  std::vector<std::string> args;
  const char* named;  // the argument the message names
};

// An unknown letter anywhere in a group refuses the whole command line before
// anything is read or written; the letters before it have been read.
const RefusedCase kRefusedCases[] = {
    {{"-o", "out.java", "in.java"}, "-o"},  // a compiler habit: must not overwrite in.java
    {{"-Iinclude", "in.java", "out.java"}, "-Iinclude"},
    {{"in.java", "out.java", "-q"}, "-q"},
    {{"in.java", "out.java", "-xh"}, "-xh"},  // the x comes before the help
    {{"-xdX=3", "in.java", "out.java"}, "-xdX=3"},
    {{"-U", "-V", "in.java", "out.java"}, "-U"},  // the first one ends the run
    {{"--", "in.java", "out.java"}, "--"},
    {{"--version=2", "in.java", "out.java"}, "--version=2"},
    {{"-dX=1", "-rA", "-mnames", "in.java", "out.java", "-Q"}, "-Q"},
    {{"-jx", "in.java", "out.java"}, "-jx"},
};

TEST(CommandLine, UnknownSwitchIsRefused) {
  for (const RefusedCase& c : kRefusedCases) {
    SCOPED_TRACE(c.named);
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", "a\r\n"));
    ASSERT_TRUE(tool.write("out.java", "old"));
    EXPECT_EQ(255, tool.run(c.args));
    EXPECT_EQ(RunTool::banner() + RunTool::format(Messages::kMsgUnknownSwitch, c.named) +
                  RunTool::usage(),
              tool.console());
    EXPECT_EQ("in.java|out.java", tool.listing());
    EXPECT_EQ("a\r\n", tool.read("in.java"));
    EXPECT_EQ("old", tool.read("out.java"));
  }
}

// --version stops after the banner, before any other argument counts.
TEST(CommandLine, VersionShowsBannerOnly) {
  const std::vector<std::string> cases[] = {
      {"--version"}, {"--version", "in.java", "out.java"}, {"--version", "-q"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.size());
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", "a"));
    EXPECT_EQ(0, tool.run(args));
    EXPECT_EQ(RunTool::banner(), tool.console());
    EXPECT_EQ("in.java", tool.listing());
  }
}

// -r reserves the rest of the argument in both name spaces before the run; an
// empty -m names no names file (names_test.cpp has the names files).
struct ReserveCase {
  std::vector<std::string> switches;
  const char* line;  // second output line
};

const ReserveCase kReserveCases[] = {
    {{}, "_(); A(); _ = A;"},
    {{"-r_"}, "A(); B(); A = B;"},  // keeps Java 9's keyword out
    {{"-R_"}, "A(); B(); A = B;"},
    {{"-rA", "-rB"}, "_(); C(); _ = C;"},
    {{"-r"}, "_(); A(); _ = A;"},     // empty: nothing reserved
    {{"-r_A"}, "_(); A(); _ = A;"},  // one name: _A
    {{"-rA", "-", "-m"}, "_(); B(); _ = B;"},
};

// -j reads the modern syntax and keeps "_" out of the generated names, in any
// group: it takes nothing, so the letters after it go on.
const ReserveCase kModernCases[] = {
    {{"-j"}, "@Override A(); B(); A = B;"},
    {{"-jdX=9"}, "@Override A(); B(); A = B;"},
    {{"-jrA"}, "@Override B(); C(); B = C;"},
    {{"-dQ", "-jj"}, "@Override A(); B(); A = B;"},
    {{"-dQj"}, "_ $f(); _(); A = B;"},  // d takes the rest: "Qj" is a name
};

TEST(CommandLine, ModernSwitch) {
  for (const ReserveCase& c : kModernCases) {
    SCOPED_TRACE(c.switches.back());
    expectConverted(c.switches, "@Override $f(); $g(); $a = $b;", c.line);
  }
}

TEST(CommandLine, ReserveAndNamesFileSwitches) {
  for (const ReserveCase& c : kReserveCases) {
    SCOPED_TRACE(c.line);
    expectConverted(c.switches, "$f(); $g(); $a = $b;", c.line);
  }
}

struct SameFileCase {
  std::vector<std::string> args;
  const char* message;
  const char* named;
};

// In the folder: in.java, its hard link hard.java, its symbolic link soft.java,
// an old out.java and an empty folder sub.
const SameFileCase kSameFileCases[] = {
    {{"in.java", "o.java", "in.java"}, Messages::kMsgSameAsInput, "in.java"},
    {{"in.java", "./in.java"}, Messages::kMsgSameAsInput, "./in.java"},
    {{"in.java", "hard.java"}, Messages::kMsgSameAsInput, "hard.java"},
    {{"in.java", "o.java", "o.tag", "soft.java"}, Messages::kMsgSameAsInput, "soft.java"},
    {{"soft.java", "o.java", "in.java"}, Messages::kMsgSameAsInput, "in.java"},
    // Neither exists yet.
    {{"in.java", "o.java", "o.java"}, Messages::kMsgDuplicateOutput, "o.java"},
    {{"in.java", "out.java", "sub/../out.java"}, Messages::kMsgDuplicateOutput, "sub/../out.java"},
    {{"in.java", "o.java", "o.tag", "sub/../o.tag"}, Messages::kMsgDuplicateOutput, "sub/../o.tag"},
    {{"in.java", "o.java", "o.tag", "./o.java"}, Messages::kMsgDuplicateOutput, "./o.java"},
};

TEST(CommandLine, OutputOverInputOrTwiceIsRefused) {
  for (const SameFileCase& c : kSameFileCases) {
    SCOPED_TRACE(c.named);
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", "a"));
    ASSERT_TRUE(tool.write("out.java", "old"));
    ASSERT_TRUE(tool.makeFolder("sub"));
    ASSERT_EQ(0, link(tool.path("in.java").c_str(), tool.path("hard.java").c_str()));
    ASSERT_EQ(0, symlink("in.java", tool.path("soft.java").c_str()));
    EXPECT_EQ(1, tool.run(c.args));
    EXPECT_EQ(RunTool::started(c.args[0], c.args[1]) + RunTool::format(c.message, c.named),
              tool.console());
    EXPECT_EQ("hard.java|in.java|out.java|soft.java|sub", tool.listing());
    EXPECT_EQ("a", tool.read("in.java"));
    EXPECT_EQ("old", tool.read("out.java"));
  }
}

// A character device takes every result: /dev/null may be named more than once.
TEST(CommandLine, DeviceMayTakeSeveralOutputs) {
  RunTool tool;
  ASSERT_TRUE(tool.write("in.java", "$a"));
  EXPECT_EQ(0, tool.run({"in.java", "/dev/null", "/dev/null", "/dev/null"}));
  EXPECT_EQ(RunTool::started("in.java", "/dev/null") + RunTool::finished(), tool.maskedConsole());
  EXPECT_EQ("in.java", tool.listing());
}

TEST(CommandLine, BlankAfterDefineLetterMakesPositional) {
  // "-d DEBUG": -d defines nothing and DEBUG fills the outFile slot.
  RunTool tool;
  ASSERT_TRUE(tool.write("in.java", "DEBUG"));
  EXPECT_EQ(0, tool.run({"in.java", "-d", "DEBUG"}));
  EXPECT_EQ(RunTool::started("in.java", "DEBUG") + RunTool::finished(), tool.maskedConsole());
  EXPECT_EQ(RunTool::crlf({"", "DEBUG"}), tool.read("DEBUG"));
}

// Arguments beginning with "/" are paths on this platform, never switches.
struct SlashCase {
  const char* what;
  std::vector<std::string> args;
  const char* in;
  const char* out;
};

const SlashCase kSlashCases[] = {
    {"lone slash is the input", {"/", "in.java", "out.java"}, "/", "in.java"},
    {"/dX=1 is a file name", {"/dX=1", "out.java"}, "/dX=1", "out.java"},
    {"/h is a file name", {"/h", "out.java"}, "/h", "out.java"},
};

TEST(CommandLine, SlashStartsPositional) {
  for (const SlashCase& c : kSlashCases) {
    SCOPED_TRACE(c.what);
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", "a"));
    EXPECT_EQ(1, tool.run(c.args));
    EXPECT_EQ(RunTool::started(c.in, c.out) + RunTool::format(Messages::kMsgCannotOpen, c.in),
              tool.console());
    EXPECT_EQ("in.java", tool.listing());
  }
}

TEST(CommandLine, AbsolutePathsWork) {
  RunTool tool;
  ASSERT_TRUE(tool.write("Main.java", "a"));
  std::string in = tool.path("Main.java"), out = tool.path("out.java"), tag = tool.path("out.tag");
  EXPECT_EQ(0, tool.run({in, out, tag}));
  EXPECT_EQ(RunTool::started(in, out) + RunTool::finished(), tool.maskedConsole());
  EXPECT_EQ(RunTool::crlf({"", "a"}), tool.read("out.java"));
  // The tag names the input exactly as given on the command line.
  EXPECT_EQ(RunTool::crlf({in + "\t", in + "\t:1"}), tool.read("out.tag"));
}

TEST(CommandLine, FifthPositionalIgnored) {
  RunTool tool;
  ASSERT_TRUE(tool.write("in.java", "a"));
  EXPECT_EQ(0, tool.run({"in.java", "out.java", "out.tag", "out.map", "fifth"}));
  EXPECT_EQ(RunTool::started("in.java", "out.java") + RunTool::finished(), tool.maskedConsole());
  EXPECT_EQ("in.java|out.java|out.map|out.tag", tool.listing());
}

// An empty argument fills its slot like any other.
struct EmptyArgCase {
  std::vector<std::string> args;
  int status;
  std::string tail;   // console after the accepted command line
  const char* files;  // the folder afterwards
};

TEST(CommandLine, EmptyArgumentFillsSlot) {
  const EmptyArgCase cases[] = {
      // The output is saved only together with the tag.
      {{"in.java", "out.java", ""}, 1, RunTool::format(Messages::kMsgCannotSave, ""), "in.java"},
      {{"in.java", ""}, 1, RunTool::format(Messages::kMsgCannotSave, ""), "in.java"},
      {{"", "a", "b"}, 1, RunTool::format(Messages::kMsgCannotOpen, ""), "in.java"},
      // A map file that cannot be created is skipped without a word.
      {{"in.java", "out.java", "out.tag", ""}, 0, RunTool::finished(), "in.java|out.java|out.tag"},
  };
  for (const EmptyArgCase& c : cases) {
    SCOPED_TRACE(c.files);
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", "a"));
    EXPECT_EQ(c.status, tool.run(c.args));
    EXPECT_EQ(RunTool::started(c.args[0], c.args[1]) + c.tail, tool.maskedConsole());
    EXPECT_EQ(c.files, tool.listing());
  }
}

// Checks "変換時間 %2d分%2d秒%d\n": two-wide minute and second below 60, the
// milliseconds below 1000 without leading zeros. Returns what is wrong, or "".
std::string timeLineFault(const std::string& line) {
  const std::string prefix = std::string(Messages::kTimeLinePrefix) + " ";
  const std::string minute = "\x95\xAA", second = "\x95\x62";      // "分", "秒"
  auto twoWide = [](const std::string& s, size_t at) {
    if (at + 2 > s.size() || !isdigit(static_cast<unsigned char>(s[at + 1]))) return false;
    return s[at] == ' ' || (s[at] >= '1' && s[at] <= '5');
  };
  if (line.compare(0, prefix.size(), prefix) != 0) return "prefix";
  size_t at = prefix.size();
  if (!twoWide(line, at) || line.compare(at + 2, minute.size(), minute) != 0) return "minute";
  at += 2 + minute.size();
  if (!twoWide(line, at) || line.compare(at + 2, second.size(), second) != 0) return "second";
  std::string ms = line.substr(at + 2 + second.size());
  if (ms.empty() || ms.size() > 4 || ms.back() != '\n') return "milliseconds";
  ms.pop_back();
  if (ms.find_first_not_of("0123456789") != std::string::npos) return "milliseconds";
  if (ms.empty() || (ms.size() > 1 && ms[0] == '0')) return "leading zero";
  return "";
}

TEST(CommandLine, SuccessReportsTimeAndEnd) {
  RunTool tool;
  ASSERT_TRUE(tool.write("in.java", "a"));
  EXPECT_EQ(0, tool.run({"in.java", "out.java"}));
  std::string head = RunTool::started("in.java", "out.java");
  std::string tail = Messages::kMsgDone;
  const std::string& got = tool.console();
  ASSERT_GT(got.size(), head.size() + tail.size());
  EXPECT_EQ(head, got.substr(0, head.size()));
  EXPECT_EQ(tail, got.substr(got.size() - tail.size()));
  EXPECT_EQ("", timeLineFault(got.substr(head.size(), got.size() - head.size() - tail.size())));
  EXPECT_EQ("", tool.errors());
}

}  // namespace
