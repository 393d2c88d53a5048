// tag/reliability_test.cpp: jmold-tag under the rules jmold keeps, through the
// binary: no output over a file the run reads, writes past a file-size limit and
// signals during a save, devices where files are expected, out of memory, smap in
// small memory, a wrapped command's partial lines shown at once and its signals
// passed on, and a class folder that cannot be read.
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tag/ClassBytes.h"
#include "tests/support/Conversation.h"
#include "tests/support/RunTool.h"
#include "tests/support/TempDir.h"
#include "tests/support/ShellFixture.h"

namespace {

// The user an unprivileged run is made as when the tests run as root.
const int kNobody = 65534;

// The class Main of the default package, from Main.java.
std::string mainClass() {
  ClassBytes c;
  c.pool[0] = classbytes::utf8("Main");
  return c.bytes();
}

// True when process pid (a child of the test) has ended and waits to be reaped.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t paren = line.rfind(')');
  return paren != std::string::npos && line.compare(paren + 1, 2, " Z") == 0;
}

// A tag file of lines from one source, as jmold writes them: about 20 bytes each.
std::string bigTag(long lines) {
  std::string tag = "src/Main.java\t\r\n";
  for (long k = 1; k < lines; ++k) tag += "src/Main.java\t:" + std::to_string(k) + "\r\n";
  return tag;
}

class TagReliabilityTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    tool_.setProgram(JMOLD_TAG_BINARY);
    write("src/Main.java", "class Main {\r\n#include \"inc/a.h\"\r\n}\r\n");
    write("src/inc/a.h", "\tint $a;\r\n");
    ASSERT_EQ(0, sh("mkdir -p out && " + shellQuote(JMOLD_BINARY) +
                    " src/Main.java out/Main.java out/Main.tag out/Main.map >/dev/null"));
  }
  int tag(const std::vector<std::string>& args, const RunTool::Limits& limits = {}) {
    return tool_.run(args, limits);
  }
};

// An output naming a file the command reads, under any spelling, is refused with
// both names and nothing is written (deps and smap -o replaced their own inputs
// with status 0, names a header).
TEST_F(TagReliabilityTest, OutputOverAFileItReadsIsRefused) {
  write("sw.txt", "-dX\n");
  ASSERT_EQ(0, symlink("out/Main.tag", path("link.tag").c_str()));
  struct Case {
    std::vector<std::string> args;
    const char* errors;
  };
  const Case kCases[] = {
      {{"deps", "out/Main.tag", "out/Main.java", "out/Main.java"},
       "jmold-tag: deps: out/Main.java would replace the converted file out/Main.java\n"},
      {{"deps", "out/Main.tag", "out/Main.java", "./out/Main.tag"},
       "jmold-tag: deps: ./out/Main.tag would replace the tag file out/Main.tag\n"},
      {{"smap", "out/Main.java", "out/Main.tag", "-o", "out/../out/Main.java"},
       "jmold-tag: smap: out/../out/Main.java would replace the converted file out/Main.java\n"},
      {{"smap", "out/Main.java", "out/Main.tag", "-o", "link.tag"},
       "jmold-tag: smap: link.tag would replace the tag file out/Main.tag\n"},
      {{"names", "-o", "src/inc/a.h", "src/Main.java"},
       "jmold-tag: names: src/inc/a.h would replace src/inc/a.h, which a source includes\n"},
      {{"names", "-o", "p.names", "--depfile", "src/inc/../inc/a.h", "src/Main.java"},
       "jmold-tag: names: src/inc/../inc/a.h would replace src/inc/a.h, which a source "
       "includes\n"},
      {{"names", "--switches", "sw.txt", "-o", "sw.txt", "src/Main.java"},
       "jmold-tag: names: sw.txt would replace the switch file sw.txt\n"},
  };
  std::string java = read("out/Main.java"), tags = read("out/Main.tag");
  std::string header = read("src/inc/a.h");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.errors);
    EXPECT_EQ(1, tag(c.args));
    EXPECT_EQ(c.errors, tool_.errors());
    EXPECT_EQ(java, read("out/Main.java"));
    EXPECT_EQ(tags, read("out/Main.tag"));
    EXPECT_EQ(header, read("src/inc/a.h"));
    EXPECT_EQ("-dX\n", read("sw.txt"));
    EXPECT_EQ("link.tag|out|src|sw.txt", tool_.listing());
    EXPECT_EQ("Main.java|Main.map|Main.tag", tool_.listing("out"));
  }
}

// Past a file-size limit every writer reports the failed write with status 1 and
// leaves the old file and no temporary file (they were killed by SIGXFSZ, status
// 153, with a ".jmold-" file left beside the target).
TEST_F(TagReliabilityTest, WritesPastTheFileSizeLimitFail) {
  std::string names = "class Big {";
  for (int k = 0; k < 100; ++k) names += " int $name" + std::to_string(k) + "_long_enough;";
  write("src/Big.java", names + " }\r\n");
  std::string manyFiles = "src/Main.java\t\r\n";
  for (int k = 0; k < 60; ++k) {
    manyFiles += "src/inc/a_header_of_a_long_name_" + std::to_string(k) + ".h\t:1\r\n";
  }
  write("many.tag", manyFiles);
  write("classes/Main.class", mainClass());
  struct Case {
    std::vector<std::string> args;
    const char* target;
  };
  const Case kCases[] = {
      {{"names", "-o", "p.names", "src/Big.java"}, "p.names"},
      {{"deps", "many.tag", "out/Main.java", "o.d"}, "o.d"},
      {{"smap", "out/Main.java", "many.tag", "-o", "o.smap"}, "o.smap"},
      {{"smap", "--install", "classes/Main.class", "out/Main.java", "many.tag"},
       "classes/Main.class"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.target);
    std::string old = c.args[1] == "--install" ? mainClass() : std::string("old");
    write(c.target, old);
    EXPECT_EQ(1, tag(c.args, {.fileSizeBytes = 1024}));
    EXPECT_EQ("jmold-tag: cannot write " + std::string(c.target) + "\n", tool_.errors());
    EXPECT_EQ(old, read(c.target));
    EXPECT_EQ(std::string::npos, tool_.listing().find(".jmold-")) << tool_.listing();
    EXPECT_EQ("Main.class", tool_.listing("classes"));
  }
}

// SIGTERM, SIGINT or SIGHUP the moment a class's temporary file appears: it is
// removed and the tool ends by the signal (one was left in 10 of 30 runs).
TEST_F(TagReliabilityTest, SignalDuringInstallRemovesTheTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    for (int k = 0; k < 1500; ++k) write("classes/C" + std::to_string(k) + ".class", mainClass());
    int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, path("classes").c_str(), IN_CREATE), 0);
    RunTool::Limits limits;
    limits.whileRunning = [&](int pid) {
      if (TempDir::awaitEvents(watch, ".jmold-")) kill(pid, sig);
    };
    int status = tag({"smap", "--install", "classes", "out/Main.java", "out/Main.tag"}, limits);
    close(watch);
    if (status == 0) continue;  // every class was done before the signal came
    EXPECT_EQ(RunTool::kKilled + sig, status);
    EXPECT_EQ(std::string::npos, tool_.listing("classes").find(".jmold-"));
  }
}

// Where a tag file, a converted file or a class file is expected, a device that
// never ends is refused or read only as far as needed (each ended the tool by an
// uncaught std::bad_alloc, status 134).
TEST_F(TagReliabilityTest, DevicesWhereFilesAreExpected) {
  const char kNoTagFile[] = "jmold-tag: cannot read tag file /dev/zero\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errors;
  };
  const Case kCases[] = {
      {{"trace", "out/Main.java", "/dev/zero"}, 1, kNoTagFile},
      {{"deps", "/dev/zero", "out/Main.java"}, 1, kNoTagFile},
      {{"smap", "out/Main.java", "/dev/zero"}, 1, kNoTagFile},
      {{"smap", "--install", "/dev/zero", "out/Main.java", "out/Main.tag"}, 1,
       "jmold-tag: cannot read class file /dev/zero\n"},
      // Its package is read from its head: /dev/zero declares none.
      {{"smap", "/dev/zero", "out/Main.tag", "-o", "zero.smap"}, 0, ""},
      // As a source: check read it whole for its encoding, before the conversion
      // refused it (24 s and 16 GB, then "out of memory").
      {{"check", "/dev/zero"}, 1, "jmold-tag: cannot read /dev/zero\n"},
      {{"names", "-o", "zero.names", "/dev/zero"}, 1, "jmold-tag: cannot read /dev/zero\n"},
  };
  for (const Case& c : kCases) {
    std::string command;
    for (const std::string& a : c.args) command += " " + a;
    SCOPED_TRACE(command);
    EXPECT_EQ(c.status, tag(c.args));
    EXPECT_EQ(c.errors, tool_.errors());
  }
  EXPECT_EQ(0, read("zero.smap").rfind("SMAP\nzero\njmold\n", 0)) << read("zero.smap");
  // A frame's file among two of one base name: their packages are read to tell
  // them apart, one of them from /dev/zero.
  ASSERT_EQ(0, sh("mkdir -p a b && cp out/Main.java b/Main.java && ln -s /dev/zero a/Main.java"));
  write("list.txt", "a/Main.java\tout/Main.tag\nb/Main.java\tout/Main.tag\n");
  EXPECT_EQ(0, sh("printf '\\tat Main.main(Main.java:2)\\n' | " + shellQuote(JMOLD_TAG_BINARY) +
                  " trace --list list.txt >frame.txt"));
  EXPECT_EQ("\tat Main.main(Main.java:2)\n", read("frame.txt"));
}

// Out of memory is a message and status 1, never an abort: a 60 MB tag file in
// 32 MiB of address space.
TEST_F(TagReliabilityTest, OutOfMemoryIsAMessage) {
  if (RunTool::kSanitized) GTEST_SKIP() << "the sanitizers cannot start in a small address space";
  write("big.tag", bigTag(3000000));
  EXPECT_EQ(1, tag({"smap", "out/Main.java", "big.tag"}, {.addressSpaceBytes = 32ll << 20}));
  EXPECT_EQ("jmold-tag: out of memory\n", tool_.errors());
  EXPECT_EQ("", tool_.console());
}

// smap takes about its tag file's size (it took 8.5 times that): a 30 MB tag and
// its map in 130 MiB of address space, the tool's own mappings included.
TEST_F(TagReliabilityTest, SmapFitsInLittleMoreThanItsTagFile) {
  if (RunTool::kSanitized) GTEST_SKIP() << "the sanitizers cannot start in a small address space";
  write("big.tag", bigTag(1500000));
  EXPECT_EQ(0, tag({"smap", "out/Main.java", "big.tag", "-o", "big.smap"},
                   {.addressSpaceBytes = 130ll << 20}));
  EXPECT_EQ("", tool_.errors());
  std::string map = read("big.smap");
  EXPECT_NE(std::string::npos, map.find("*L\n1#1,1499999:2\n*E\n")) << map.substr(0, 200);
}

// A prompt without a line end shows before the answer is typed (it showed only
// with the next line feed), whether the command is wrapped, piped in or run.
TEST_F(TagReliabilityTest, PartialLinesShowAtOnce) {
  const std::string kAsk = "printf 'Your name: '; read x; echo \"hi $x\"";
  const std::string tagTool = JMOLD_TAG_BINARY;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool piped;  // the prompt comes on jmold-tag's own input
  };
  const Case kCases[] = {
      {"trace -- COMMAND",
       {tagTool, "trace", "out/Main.java", "out/Main.tag", "--", "sh", "-c", kAsk},
       false},
      {"trace", {tagTool, "trace", "out/Main.java", "out/Main.tag"}, true},
      {"run -- COMMAND", {tagTool, "run", "--", "sh", "-c", kAsk}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Conversation talk(c.args, dir_);
    if (c.piped) talk.send("Your name: ");
    EXPECT_EQ("", talk.waitFor("Your name: ")) << talk.transcript();
    talk.send(c.piped ? "hi Bob\n" : "Bob\n");
    int status = -1;
    EXPECT_EQ("hi Bob\n", talk.finish(&status)) << talk.transcript();
    EXPECT_EQ(0, status);
  }
}

// 50 MB of "\r" progress without a line feed in 48 MiB of address space: the
// output is passed on 64 KiB at a time (it was held whole, and the tool died of
// std::bad_alloc).
TEST_F(TagReliabilityTest, EndlessLineIsPassedOnInPieces) {
  if (RunTool::kSanitized) GTEST_SKIP() << "the sanitizers cannot start in a small address space";
  const std::string kProgress = "head -c 50000000 /dev/zero | tr '\\0' '\\r'";
  EXPECT_EQ(0, tag({"trace", "out/Main.java", "out/Main.tag", "--", "sh", "-c", kProgress},
                   {.addressSpaceBytes = 48ll << 20}));
  EXPECT_EQ("", tool_.errors());
  EXPECT_TRUE(tool_.console() == std::string(50000000, '\r')) << tool_.console().size() << " bytes";
}

// INT, TERM and HUP sent to jmold-tag reach the wrapped command, and jmold-tag
// waits for it and ends with its status (it ended at once and left the command
// running).
TEST_F(TagReliabilityTest, SignalsArePassedOnToTheCommand) {
  const std::string kTrapping =
      "trap 'echo got it; exit 7' INT TERM HUP; echo $$ > pid.txt; mv pid.txt ready.txt; "
      "while :; do sleep 0.1; done";
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case kCases[] = {
      {"trace", {"trace", "out/Main.java", "out/Main.tag", "--", "sh", "-c", kTrapping}},
      {"run", {"run", "--", "sh", "-c", kTrapping}},
  };
  for (const Case& c : kCases) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(sig);
      std::remove(path("ready.txt").c_str());
      RunTool::Limits limits;
      bool left = false;
      limits.whileRunning = [&](int pid) {
        // The command is ready once its trap is set; a minute at most.
        for (int k = 0; k < 600 && access(path("ready.txt").c_str(), F_OK) != 0; ++k) usleep(100000);
        kill(pid, sig);
        // Should jmold-tag end before its command (as it did), the command is
        // ended here, or the test would wait for ever on the pipes it holds.
        pid_t command = std::atoi(read("ready.txt").c_str());
        for (int k = 0; k < 600 && command > 0 && kill(command, 0) == 0; ++k) {
          if (ended(pid)) {
            left = kill(command, SIGKILL) == 0;
            break;
          }
          usleep(100000);
        }
      };
      EXPECT_EQ(7, tag(c.args, limits));
      EXPECT_EQ("got it\n", tool_.console());
      EXPECT_FALSE(left) << "jmold-tag ended and left the command running";
    }
  }
}

// A folder that cannot be read is named (it was the top folder), the classes of
// the others still get their map, and the run ends with status 1.
TEST_F(TagReliabilityTest, UnreadableClassFolderIsNamedAndTheOthersDone) {
  RunTool::Limits limits;
  if (geteuid() == 0) {
    std::string refused = tool_.allowOtherUser(kNobody);
    if (!refused.empty()) GTEST_SKIP() << refused;
    limits.userId = kNobody;
  }
  for (const char* folder : {"classes/a", "classes/b", "classes/locked"}) {
    write(std::string(folder) + "/Main.class", mainClass());
  }
  ASSERT_EQ(0, sh("chmod -R a+rwX . && chmod 0 classes/locked"));
  EXPECT_EQ(1, tag({"smap", "--install", "classes", path("out/Main.java"), path("out/Main.tag")},
                   limits));
  EXPECT_EQ("jmold-tag: cannot read folder classes/locked\n", tool_.errors());
  ASSERT_EQ(0, chmod(path("classes/locked").c_str(), 0755));
  EXPECT_NE(mainClass(), read("classes/a/Main.class"));
  EXPECT_NE(mainClass(), read("classes/b/Main.class"));
  EXPECT_EQ(mainClass(), read("classes/locked/Main.class"));
}

}  // namespace
