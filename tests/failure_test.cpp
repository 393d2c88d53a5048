// tests/failure_test.cpp: injected faults through the real binary: unreadable inputs
// and includes, outputs that cannot be saved, size and memory limits, a closed
// stdout. Each case checks the console bytes, the status and every file left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const char kSource[] = "a\r\nb";
const std::string kOut = RunTool::lines("|a|b");
const std::string kTag = RunTool::tags("Main.java", "0 1 2");
// The map of a run without markers.
const std::string kMap = RunTool::mapFile("0\n", "0\n");
// Results of an earlier run that a failure must leave alone.
const Files kOld = {
    {"out.java", "old out\r\n"}, {"out.tag", "old tag\r\n"}, {"out.map", "old map\n"}};

const std::vector<std::string> kAllFour = {"Main.java", "out.java", "out.tag", "out.map"};

std::string started() { return RunTool::started("Main.java", "out.java"); }
std::string cannotSave(const char* path) { return RunTool::format(Messages::kMsgCannotSave, path); }

Files with(Files files, const Files& more) {
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// 150 one-letter lines: the output stays below 1024 bytes, the tag file does not.
std::string shortLines() {
  std::string s;
  for (int i = 0; i < 150; ++i) s += "a\r\n";
  return s;
}

// Ten marked names of 150 letters each: a map above 1024 bytes, a short output.
std::string longNames() {
  std::string s;
  for (char c = 'a'; c < 'k'; ++c) s += "$" + std::string(150, c) + "; ";
  return s;
}

// Lines enough for an output and a tag text of more than 2 MiB each.
const int kManyLines = 120000;
std::string manyLines() {
  std::string s;
  for (int i = 0; i < kManyLines; ++i) s += "int value = 12345;\r\n";
  return s;
}

// 4 MB of output in 20,000 lines: a tag text of 360 KB.
std::string longLines() {
  std::string s;
  for (int i = 0; i < 20000; ++i) s += std::string(200, 'x') + "\r\n";
  return s;
}

struct FailureCase {
  const char* what;
  Files before;  // written before the run
  std::vector<std::string> args;
  RunTool::Limits limits;
  std::string console;  // masked
  int status;
  Files after;          // bytes afterwards; RunTool::kNoFile for none
  const char* listing;  // the folder afterwards: no temporary file may be left
};

const FailureCase kCases[] = {
    {"input missing",
     {},
     {"missing.java", "out.java", "out.tag", "out.map"},
     {},
     RunTool::started("missing.java", "out.java") +
         RunTool::format(Messages::kMsgCannotOpen, "missing.java"),
     1,
     {},
     ""},
    {"input is a directory",
     {{"dir/keep", ""}},
     {"dir", "out.java"},
     {},
     RunTool::started("dir", "out.java") + RunTool::format(Messages::kMsgCannotOpen, "dir"),
     1,
     {},
     "dir"},
    {"include of a directory",
     {{"Main.java", "#include \"inc.h\""}, {"inc.h/keep", ""}},
     kAllFour,
     {},
     started() + RunTool::format(Messages::kMsgIncludeOpen, "Main.java", 1, "inc.h") +
         Messages::kMsgConvertFailed,
     1,
     {},
     "Main.java|inc.h"},
    {"include of a missing file",
     {{"Main.java", "a\r\n#include \"gone.h\""}},
     kAllFour,
     {},
     started() + RunTool::format(Messages::kMsgIncludeOpen, "Main.java", 2, "gone.h") +
         Messages::kMsgConvertFailed,
     1,
     {},
     "Main.java"},
    {"output in a missing folder",
     with({{"Main.java", kSource}}, kOld),
     {"Main.java", "nodir/out.java", "out.tag", "out.map"},
     {},
     RunTool::started("Main.java", "nodir/out.java") + cannotSave("nodir/out.java"),
     1,
     kOld,
     "Main.java|out.java|out.map|out.tag"},
    {"output under a regular file",
     {{"Main.java", kSource}, {"plain", "p"}},
     {"Main.java", "plain/out.java", "out.tag"},
     {},
     RunTool::started("Main.java", "plain/out.java") + cannotSave("plain/out.java"),
     1,
     {{"plain", "p"}, {"out.tag", RunTool::kNoFile}},
     "Main.java|plain"},
    {"output to a full disk",
     {{"Main.java", kSource}},
     {"Main.java", "/dev/full", "out.tag"},
     {},
     RunTool::started("Main.java", "/dev/full") + cannotSave("/dev/full"),
     1,
     {{"out.tag", RunTool::kNoFile}},
     "Main.java"},
    {"output past the file-size limit",
     with({{"Main.java", std::string(4000, 'x')}}, kOld),
     kAllFour,
     {.fileSizeBytes = 1024},
     started() + cannotSave("out.java"),
     1,
     kOld,
     "Main.java|out.java|out.map|out.tag"},
    // Its writes fail on the output's writer thread, which ends the run. Only the
    // output passes the limit: with the tag past it too, which of the two fails
    // first would be up to the threads.
    {"output past the file-size limit after MiBs of output",
     with({{"Main.java", longLines()}}, kOld),
     kAllFour,
     {.fileSizeBytes = 1 << 20},
     started() + cannotSave("out.java"),
     1,
     kOld,
     "Main.java|out.java|out.map|out.tag"},
    // The three files are saved together: a failure of any keeps all three old
    // (the output was replaced beside the old tag and map before).
    {"tag past the file-size limit",
     with({{"Main.java", shortLines()}}, kOld),
     kAllFour,
     {.fileSizeBytes = 1024},
     started() + cannotSave("out.tag"),
     1,
     kOld,
     "Main.java|out.java|out.map|out.tag"},
    {"map past the file-size limit",
     with({{"Main.java", longNames()}}, kOld),
     kAllFour,
     {.fileSizeBytes = 1024},
     started() + cannotSave("out.map"),
     1,
     kOld,
     "Main.java|out.java|out.map|out.tag"},
    {"tag to a full disk",
     {{"Main.java", kSource}},
     {"Main.java", "out.java", "/dev/full"},
     {},
     started() + cannotSave("/dev/full"),
     1,
     {{"out.java", RunTool::kNoFile}},
     "Main.java"},
    {"map in a missing folder",
     {{"Main.java", kSource}},
     {"Main.java", "out.java", "out.tag", "missing-dir/x.map"},
     {},
     started() + RunTool::finished(),
     0,
     {{"out.java", kOut}, {"out.tag", kTag}},
     "Main.java|out.java|out.tag"},
    {"map under a regular file",
     {{"Main.java", kSource}, {"regular-file", "r"}},
     {"Main.java", "out.java", "out.tag", "regular-file/x.map"},
     {},
     started() + RunTool::finished(),
     0,
     {{"out.java", kOut}, {"out.tag", kTag}, {"regular-file", "r"}},
     "Main.java|out.java|out.tag|regular-file"},
    {"map to a full disk",
     {{"Main.java", kSource}},
     {"Main.java", "out.java", "out.tag", "/dev/full"},
     {},
     started() + cannotSave("/dev/full"),
     1,
     {{"out.java", RunTool::kNoFile}, {"out.tag", RunTool::kNoFile}},
     "Main.java"},
    {"failed conversion keeps old results",
     with({{"Main.java", "a\r\nenum"}}, kOld),
     kAllFour,
     {},
     started() + RunTool::format(Messages::kMsgBadEnum, "Main.java", 2) +
         Messages::kMsgConvertFailed,
     1,
     kOld,
     "Main.java|out.java|out.map|out.tag"},
    // The output and tag text had gone to their temporary files a MiB at a time.
    {"failed conversion after MiBs of output",
     with({{"Main.java", manyLines() + "enum"}}, kOld),
     kAllFour,
     {},
     started() + RunTool::format(Messages::kMsgBadEnum, "Main.java", kManyLines + 1) +
         Messages::kMsgConvertFailed,
     1,
     kOld,
     "Main.java|out.java|out.map|out.tag"},
    {"complete run replaces old results",
     with({{"Main.java", kSource}}, kOld),
     kAllFour,
     {},
     started() + RunTool::finished(),
     0,
     {{"out.java", kOut}, {"out.tag", kTag}, {"out.map", kMap}},
     "Main.java|out.java|out.map|out.tag"},
    // A device that ends is read like a file: /dev/stdin is /dev/null here.
    {"input from a device",
     {},
     {"/dev/stdin", "out.java", "out.tag"},
     {},
     RunTool::started("/dev/stdin", "out.java") + RunTool::finished(),
     0,
     {{"out.java", "\r\n"}, {"out.tag", "/dev/stdin\t\r\n"}},
     "out.java|out.tag"},
    // A source read as the run goes that passes the load limit part way fails the
    // run as one that cannot be read: the targets stay and no temporary is left.
    {"input that never ends",
     kOld,
     {"/dev/zero", "out.java", "out.tag", "out.map"},
     {},
     RunTool::started("/dev/zero", "out.java") +
         RunTool::format(Messages::kMsgCannotOpen, "/dev/zero"),
     1,
     kOld,
     "out.java|out.map|out.tag"},
    // Console text must go nowhere, least of all into a file opened as descriptor 1.
    {"stdout closed",
     {{"Main.java", kSource}},
     kAllFour,
     {.closeStdout = true},
     "",
     0,
     {{"out.java", kOut}, {"out.tag", kTag}, {"out.map", kMap}},
     "Main.java|out.java|out.map|out.tag"},
};

TEST(Failure, ConsoleStatusAndFiles) {
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.what);
    RunTool tool;
    for (const auto& f : c.before) ASSERT_TRUE(tool.write(f.first, f.second));
    EXPECT_EQ(c.status, tool.run(c.args, c.limits));
    EXPECT_EQ(c.console, tool.maskedConsole());
    EXPECT_EQ("", tool.errors());
    for (const auto& f : c.after) EXPECT_EQ(f.second, tool.read(f.first)) << f.first;
    EXPECT_EQ(c.listing, tool.listing());
  }
}

TEST(Failure, SaveThroughLinkKeepsLinkAndMode) {
  // The link stays a link, its target gets the new bytes and keeps its mode, and
  // the temporary file lived beside the target, not beside the link.
  RunTool tool;
  ASSERT_TRUE(tool.write("Main.java", kSource));
  ASSERT_TRUE(tool.write("real/t.java", "old out\r\n"));
  ASSERT_EQ(0, chmod(tool.path("real/t.java").c_str(), 0600));
  ASSERT_EQ(0, symlink("real/t.java", tool.path("out.java").c_str()));
  EXPECT_EQ(0, tool.run({"Main.java", "out.java"}));
  struct stat link, target;
  ASSERT_EQ(0, lstat(tool.path("out.java").c_str(), &link));
  ASSERT_EQ(0, stat(tool.path("real/t.java").c_str(), &target));
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(0600u, target.st_mode & 07777u);
  EXPECT_EQ(kOut, tool.read("real/t.java"));
  EXPECT_EQ("Main.java|out.java|real", tool.listing());
  EXPECT_EQ("t.java", tool.listing("real"));
}

TEST(Failure, EndlessIncludeStopsAtLoadLimit) {
  // The input has no extension, so the include name resolves to /dev/zero itself
  // (from Main.java it would be /dev/zero.java, which does not exist).
  RunTool tool;
  ASSERT_TRUE(tool.write("Main", "#include \"/dev/zero\""));
  EXPECT_EQ(1, tool.run({"Main", "out.java", "out.tag"}));
  EXPECT_EQ(RunTool::started("Main", "out.java") +
                RunTool::format(Messages::kMsgIncludeOpen, "Main", 1, "/dev/zero") +
                Messages::kMsgConvertFailed,
            tool.console());
  EXPECT_EQ("Main", tool.listing());
}

// Memory runs out while one line of the source is read (a line is held whole;
// the source as such is read a chunk at a time), and after the output has gone to
// its temporary file for several MiB: either way the old results stay, no
// temporary file is left, and the console shows the one message.
TEST(Failure, OutOfMemoryEndsWithMessage) {
  if (RunTool::kSanitized) GTEST_SKIP() << "a sanitizer runtime cannot run in 64 MiB";
  const std::string line = std::string(79, 'a') + "\r\n";
  auto linesOf = [&line](size_t bytes) {
    std::string text;
    text.reserve(bytes);
    while (text.size() + line.size() <= bytes) text += line;
    return text;
  };
  struct Case {
    const char* name;
    size_t sourceBytes;  // ordinary lines of Main.java
    bool oneLine;        // the source is one line of that many bytes instead
    bool includeBig;     // then an include of 64 MiB, which cannot be held
  };
  const Case kCases[] = {{"source line", 72u << 20, true, false},
                         {"include", 8u << 20, false, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunTool tool;
    std::string source = c.oneLine ? std::string(c.sourceBytes, 'a') : linesOf(c.sourceBytes);
    if (c.includeBig) source += "#include \"big.h\"\r\n";
    ASSERT_TRUE(tool.write("Main.java", source));
    if (c.includeBig) {
      ASSERT_TRUE(tool.write("big.h", linesOf(64u << 20)));
    }
    ASSERT_TRUE(tool.write("out.java", "old out\r\n"));
    ASSERT_TRUE(tool.write("out.tag", "old tag\r\n"));
    RunTool::Limits limits;
    limits.addressSpaceBytes = 64ll << 20;
    EXPECT_EQ(1, tool.run({"Main.java", "out.java", "out.tag"}, limits));
    EXPECT_EQ(started() + Messages::kMsgNoMemory, tool.console());
    // Compared whole, not printed: a changed file would be megabytes.
    EXPECT_TRUE(tool.read("out.java") == "old out\r\n");
    EXPECT_TRUE(tool.read("out.tag") == "old tag\r\n");
    EXPECT_EQ(c.includeBig ? "Main.java|big.h|out.java|out.tag" : "Main.java|out.java|out.tag",
              tool.listing());
  }
}

}  // namespace
