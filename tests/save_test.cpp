// tests/save_test.cpp: saves through the binary where the target is odd or the save
// is cut short: signals during a save, a FIFO whose reader quits, the console as a
// target, link loops and long chains, folders that take no new file, files with
// other links or another owner, and source names holding a line break.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Messages.h"
#include "tests/support/RunTool.h"
#include "tests/support/TempDir.h"

namespace {

// The user an unprivileged run is made as when the tests run as root.
const int kNobody = 65534;

// "a" gives the empty first line, "a" and the driver's empty last line.
const char kSource[] = "a\r\n";
const char kOutput[] = "\r\na\r\n";
const std::string kEmptyMap = RunTool::mapFile("0\n", "0\n");

std::string started(const std::string& out = "out.java") {
  return RunTool::started("Main.java", out);
}
std::string cannotSave(const std::string& name) {
  return RunTool::format(Messages::kMsgCannotSave, name.c_str());
}
std::string tags() { return RunTool::tags("Main.java", "0 1"); }

ino_t inode(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string linkText(const std::string& path) {
  char buf[PATH_MAX];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n < 0 ? RunTool::kNoFile : std::string(buf, static_cast<size_t>(n));
}

// A signal that arrives while the output is being written: the temporary file is
// removed, the old output keeps its bytes, and the tool ends by that signal. It is
// sent the moment the temporary file appears, and (SIGTERM) the moment the first
// block reaches it, written by the output's writer thread, which is then running.
TEST(Save, SignalDuringSaveRemovesTheTemporaryFile) {
  std::string source;
  for (int k = 0; k < 2000000; ++k) source += "int value = 12345;\r\n";
  struct Moment {
    int sig;
    uint32_t event;
  };
  for (Moment m : {Moment{SIGINT, IN_CREATE}, Moment{SIGTERM, IN_CREATE}, Moment{SIGHUP, IN_CREATE},
                   Moment{SIGTERM, IN_MODIFY}}) {
    int sig = m.sig;
    SCOPED_TRACE(sig);
    SCOPED_TRACE(m.event == IN_CREATE ? "created" : "written to");
    bool caught = false;
    // Either moment comes long before 40 MB are written; should the save still
    // win the race, it is run again.
    for (int attempt = 0; attempt < 3 && !caught; ++attempt) {
      RunTool tool;
      ASSERT_TRUE(tool.write("Main.java", source));
      ASSERT_TRUE(tool.write("out.java", "old\r\n"));
      int watch = inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, tool.dir().c_str(), m.event), 0);
      RunTool::Limits limits;
      limits.whileRunning = [&](int pid) {
        if (TempDir::awaitEvents(watch, ".jmold-")) kill(pid, sig);
      };
      int status = tool.run({"Main.java", "out.java"}, limits);
      close(watch);
      std::string out = tool.read("out.java");
      if (status == 0 || out != "old\r\n") {
        // The save won the race (the signal came after the rename): the new
        // output must then be whole, with no temporary file left.
        EXPECT_TRUE(out == "\r\n" + source) << out.size() << " bytes";
        EXPECT_EQ("Main.java|out.java", tool.listing());
        continue;
      }
      caught = true;
      EXPECT_EQ(RunTool::kKilled + sig, status);
      EXPECT_EQ("Main.java|out.java", tool.listing());
    }
    if (!caught) GTEST_SKIP() << "every save ended before its signal arrived";
  }
}

// A reader that quits is a failed save, not a silent death by SIGPIPE.
TEST(Save, FifoWhoseReaderQuitsFailsTheSave) {
  std::string source;
  for (int k = 0; k < 100000; ++k) source += "int value = 12345;\r\n";
  RunTool tool;
  ASSERT_TRUE(tool.write("Main.java", source));
  ASSERT_EQ(0, mkfifo(tool.path("fifo").c_str(), 0666));
  RunTool::Limits limits;
  limits.whileRunning = [&](int) {
    int fd = open(tool.path("fifo").c_str(), O_RDONLY | O_CLOEXEC);
    char c;
    if (fd >= 0 && read(fd, &c, 1) >= 0) close(fd);
  };
  EXPECT_EQ(1, tool.run({"Main.java", "fifo"}, limits));
  EXPECT_EQ(started("fifo") + cannotSave("fifo"), tool.console());
}

// /dev/stdout on a pipe is written to directly, as output, tag or map file.
TEST(Save, ConsoleAsTarget) {
  struct Case {
    std::vector<std::string> args;
    std::string console;  // between the start and the end of the run
    std::vector<std::pair<std::string, std::string>> files;
  };
  const Case cases[] = {
      {{"Main.java", "/dev/stdout"}, kOutput, {}},
      {{"Main.java", "out.java", "/dev/stdout"}, tags(), {{"out.java", kOutput}}},
      {{"Main.java", "out.java", "out.tag", "/dev/stdout"},
       kEmptyMap,
       {{"out.java", kOutput}, {"out.tag", tags()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " in slot " + std::to_string(c.args.size()));
    RunTool tool;
    ASSERT_TRUE(tool.write("Main.java", kSource));
    EXPECT_EQ(0, tool.run(c.args));
    EXPECT_EQ(started(c.args[1]) + c.console + RunTool::finished(), tool.maskedConsole());
    for (const auto& f : c.files) EXPECT_EQ(f.second, tool.read(f.first));
  }
}

// /dev/stdout on a file the shell opened (here for appending, as >> does) is
// written through the descriptor, after the console text so far: the file keeps
// what it held, and the console text after the save follows the output. Replaced
// by a new file, it would hold the output alone.
TEST(Save, ConsoleOnAFile) {
  for (const char* target : {"/dev/stdout", "/proc/self/fd/1"}) {
    SCOPED_TRACE(target);
    RunTool tool;
    ASSERT_TRUE(tool.write("Main.java", kSource));
    ASSERT_TRUE(tool.write("log.txt", "before\n"));
    RunTool::Limits limits;
    limits.stdoutFile = tool.path("log.txt");
    EXPECT_EQ(0, tool.run({"Main.java", target}, limits));
    std::string log = tool.read("log.txt");
    std::string front = "before\n" + started(target) + kOutput;
    std::string end = RunTool::finished();
    end = end.substr(end.find('\n') + 1);  // the line after the elapsed time
    EXPECT_EQ(front, log.substr(0, front.size()));
    ASSERT_GE(log.size(), front.size() + end.size());
    EXPECT_EQ(end, log.substr(log.size() - end.size()));
    EXPECT_EQ("Main.java|log.txt", tool.listing());
  }
}

// More links in a row than the system follows, or a loop: the save fails as
// open() would, and every link stays as it was. 40 links are followed.
TEST(Save, LinkChains) {
  for (int links : {40, 41, 0}) {
    SCOPED_TRACE(links);
    RunTool tool;
    ASSERT_TRUE(tool.write("Main.java", kSource));
    ASSERT_TRUE(tool.write("file", "old\r\n"));
    std::vector<std::string> names;
    if (links == 0) {  // a loop of two
      names = {"l0", "l1"};
      ASSERT_EQ(0, symlink("l1", tool.path("l0").c_str()));
      ASSERT_EQ(0, symlink("l0", tool.path("l1").c_str()));
    } else {
      for (int k = 0; k < links; ++k) {
        names.push_back("l" + std::to_string(k));
        std::string next = k + 1 < links ? "l" + std::to_string(k + 1) : "file";
        ASSERT_EQ(0, symlink(next.c_str(), tool.path(names.back()).c_str()));
      }
    }
    bool follows = links == 40;
    EXPECT_EQ(follows ? 0 : 1, tool.run({"Main.java", "l0"}));
    if (!follows) {
      EXPECT_EQ(started("l0") + cannotSave("l0"), tool.console());
    }
    EXPECT_EQ(follows ? kOutput : "old\r\n", tool.read("file"));
    for (size_t k = 0; k < names.size(); ++k) {
      std::string next = k + 1 < names.size() ? names[k + 1] : links ? "file" : "l0";
      EXPECT_EQ(next, linkText(tool.path(names[k])));
    }
  }
}

// Where the folder takes no new file, or replacing would break other links or
// change the owner, the file is written in place: same inode, new bytes.
TEST(Save, InPlaceWhereReplacingWouldNotDo) {
  enum Kind { ReadOnlyFolder, HardLink, OtherOwner };
  for (Kind kind : {ReadOnlyFolder, HardLink, OtherOwner}) {
    SCOPED_TRACE(kind);
    bool root = geteuid() == 0;
    if (kind == OtherOwner && !root) {
      std::printf("skipped: only root can give a file another owner\n");
      continue;
    }
    RunTool tool;
    ASSERT_TRUE(tool.write("Main.java", kSource));
    for (const char* name : {"out.java", "out.tag", "out.map"}) {
      ASSERT_TRUE(tool.write(name, "old\r\n"));
      ASSERT_EQ(0, chmod(tool.path(name).c_str(), 0666));
    }
    ino_t before = inode(tool.path("out.java"));
    RunTool::Limits limits;
    if (kind == HardLink) {
      ASSERT_EQ(0, link(tool.path("out.java").c_str(), tool.path("other").c_str()));
    }
    if (kind == OtherOwner) {
      ASSERT_EQ(0, chown(tool.path("out.java").c_str(), kNobody, kNobody));
    }
    if (kind == ReadOnlyFolder && root) {
      // Root creates files in a read-only folder, so the tool runs as another user.
      std::string refused = tool.allowOtherUser(kNobody);
      if (!refused.empty()) {
        std::printf("skipped: %s\n", refused.c_str());
        continue;
      }
      limits.userId = kNobody;
    }
    if (kind == ReadOnlyFolder) {
      ASSERT_EQ(0, chmod(tool.dir().c_str(), 0555));
    }
    EXPECT_EQ(0, tool.run({"Main.java", "out.java", "out.tag", "out.map"}, limits));
    chmod(tool.dir().c_str(), 0700);
    EXPECT_EQ(kOutput, tool.read("out.java"));
    EXPECT_EQ(tags(), tool.read("out.tag"));
    EXPECT_EQ(kEmptyMap, tool.read("out.map"));
    EXPECT_EQ(before, inode(tool.path("out.java")));
    if (kind == HardLink) {
      EXPECT_EQ(kOutput, tool.read("other"));
    }
    struct stat st;
    ASSERT_EQ(0, stat(tool.path("out.java").c_str(), &st));
    if (kind == OtherOwner) {
      EXPECT_EQ(static_cast<uid_t>(kNobody), st.st_uid);
    }
    EXPECT_EQ(kind == HardLink ? "Main.java|other|out.java|out.map|out.tag"
                               : "Main.java|out.java|out.map|out.tag",
              tool.listing());
  }
}

// Outputs of several MiB, the tag text too, one line longer than a MiB among
// them: saved as they are made into a file that then replaces the target, saved
// whole after the run in place (another link) or to the console, the bytes are
// the same.
TEST(Save, LargeOutputIsTheSameOnEverySavePath) {
  std::string source;
  for (int k = 0; k < 30000; ++k) source += "int value = 12345;\r\n";
  for (int k = 0; k < 150000; ++k) source += "a = b + c; ";
  source += "\r\n";
  for (int k = 0; k < 100000; ++k) source += "x\r\n";
  source += "/* c */ y\r\n";
  enum Path { Replaced, InPlace, Console };
  std::string firstOut, firstTag;
  for (Path path : {Replaced, InPlace, Console}) {
    SCOPED_TRACE(path);
    RunTool tool;
    ASSERT_TRUE(tool.write("Main.java", source));
    ASSERT_TRUE(tool.write("out.java", "old\r\n"));
    ASSERT_TRUE(tool.write("out.tag", "old\r\n"));
    if (path == InPlace) {
      ASSERT_EQ(0, link(tool.path("out.java").c_str(), tool.path("other.java").c_str()));
      ASSERT_EQ(0, link(tool.path("out.tag").c_str(), tool.path("other.tag").c_str()));
    }
    ino_t before = inode(tool.path("out.java"));
    std::string out = path == Console ? "/dev/stdout" : "out.java";
    ASSERT_EQ(0, tool.run({"Main.java", out, "out.tag"}));
    std::string console = tool.maskedConsole();
    std::string head = started(out), tail = RunTool::finished();
    ASSERT_GE(console.size(), head.size() + tail.size());
    EXPECT_EQ(head, console.substr(0, head.size()));
    EXPECT_EQ(tail, console.substr(console.size() - tail.size()));
    std::string body = console.substr(head.size(), console.size() - head.size() - tail.size());
    std::string written = path == Console ? body : tool.read("out.java");
    if (path != Console) {
      EXPECT_EQ("", body);
    }
    if (path == Replaced) {
      EXPECT_NE(before, inode(tool.path("out.java")));
      EXPECT_EQ("Main.java|out.java|out.tag", tool.listing());
      EXPECT_GT(written.size(), size_t(2) << 20);
      EXPECT_GT(tool.read("out.tag").size(), size_t(2) << 20);
      firstOut = written;
      firstTag = tool.read("out.tag");
      continue;
    }
    if (path == InPlace) {
      EXPECT_EQ(before, inode(tool.path("out.java")));
      EXPECT_TRUE(tool.read("other.java") == firstOut);
      EXPECT_TRUE(tool.read("other.tag") == firstTag);
    }
    // Compared whole, not printed: a difference would be megabytes.
    EXPECT_TRUE(written == firstOut) << written.size() << " against " << firstOut.size();
    EXPECT_TRUE(tool.read("out.tag") == firstTag);
  }
}

// A map that is there but can be neither replaced nor written is a failed save,
// since an old map left as it was would be taken for this run's.
TEST(Save, MapThatCannotBeReplacedFails) {
  RunTool tool;
  RunTool::Limits limits;
  if (geteuid() == 0) {
    // Root replaces a map in a read-only folder, so the tool runs as another user.
    std::string refused = tool.allowOtherUser(kNobody);
    if (!refused.empty()) GTEST_SKIP() << refused;
    limits.userId = kNobody;
  }
  ASSERT_TRUE(tool.write("Main.java", kSource));
  ASSERT_TRUE(tool.write("out.map", "old map\n"));
  ASSERT_EQ(0, chmod(tool.path("out.map").c_str(), 0444));
  ASSERT_TRUE(tool.makeFolder("out"));
  ASSERT_EQ(0, chmod(tool.path("out").c_str(), 0777));
  ASSERT_EQ(0, chmod(tool.dir().c_str(), 0555));
  EXPECT_EQ(1, tool.run({"Main.java", "out/out.java", "out/out.tag", "out.map"}, limits));
  chmod(tool.dir().c_str(), 0700);
  EXPECT_EQ(started("out/out.java") + cannotSave("out.map"), tool.console());
  EXPECT_EQ("old map\n", tool.read("out.map"));
  // Saved only together with the map: a new output beside the old map would be
  // taken as up to date.
  EXPECT_EQ(RunTool::kNoFile, tool.read("out/out.java"));
  EXPECT_EQ("", tool.listing("out"));
}

// A disk that fills up while output, tag or map is saved: the three are saved
// together, so whichever does not fit, all three keep their old bytes and no
// temporary file is left (the output and tag were new beside the old map before,
// and make took them as up to date).
TEST(Save, FullDiskKeepsAllThreeOld) {
  TempDir disk;
  std::string d = disk.smallDisk("disk", 64 << 10);  // 16 pages, 3 of them taken
  if (d.empty()) GTEST_SKIP() << "no tmpfs can be mounted here (it takes root)";
  std::string lines, names;
  for (int k = 0; k < 3000; ++k) lines += "x\r\n";  // 9 KB of output, 51 KB of tags
  for (int k = 0; k < 300; ++k) names += "$n" + std::to_string(k) + std::string(200, 'm') + ";";
  struct Case {
    const char* what;
    std::string source;
    const char* failing;
  };
  const Case kCases[] = {
      {"output", std::string(60000, 'o'), "out.java"},
      {"tag", lines, "out.tag"},
      {"map", names, "out.map"},  // 62 KB of map
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RunTool tool;
    ASSERT_TRUE(tool.write("Main.java", c.source));
    for (const char* name : {"out.java", "out.tag", "out.map"}) TempDir::writeFile(d + "/" + name, "old");
    std::string out = d + "/out.java";
    EXPECT_EQ(1, tool.run({"Main.java", out, d + "/out.tag", d + "/out.map"}));
    EXPECT_EQ(started(out) + cannotSave(d + "/" + c.failing), tool.console());
    EXPECT_EQ("out.java|out.map|out.tag", TempDir::entries(d));
    for (const char* name : {"out.java", "out.tag", "out.map"}) {
      EXPECT_EQ("old", TempDir::readFile(d + "/" + name)) << name;
    }
  }
}

// A write that fails ends the conversion at once: the error at the end of this
// source is never reached (it was, after the whole output had been made for
// nothing). The output is 6 MB past a 1 MiB limit; its blocks are written on the
// converting thread, or by a writer thread at most the blocks of its ring behind,
// so the failure is known long before the end.
TEST(Save, FailedWriteEndsTheConversion) {
  std::string source;
  for (int k = 0; k < 300000; ++k) source += "int value = 12345;\r\n";
  source += "enum\r\n";
  RunTool tool;
  ASSERT_TRUE(tool.write("Main.java", source));
  ASSERT_TRUE(tool.write("out.java", "old\r\n"));
  EXPECT_EQ(1, tool.run({"Main.java", "out.java"}, {.fileSizeBytes = 1 << 20}));
  EXPECT_EQ(started() + cannotSave("out.java"), tool.console());
  EXPECT_EQ("old\r\n", tool.read("out.java"));
  EXPECT_EQ("Main.java|out.java", tool.listing());
}

// Two runs that save the same files at once must leave the three files of one of
// them. A run replaces its targets only while it holds the lock of their folder:
// while the test holds it, the run's temporary files are complete but no target
// changes; once it lets go, the run saves all three.
TEST(Save, TargetsAreReplacedUnderTheFolderLock) {
  RunTool tool;
  ASSERT_TRUE(tool.write("Main.java", "$a;\r\n"));
  for (const char* name : {"out.java", "out.tag", "out.map"}) ASSERT_TRUE(tool.write(name, "old"));
  int folder = open(tool.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(0, flock(folder, LOCK_EX));
  int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, tool.dir().c_str(), IN_CLOSE_WRITE), 0);
  std::string whileHeld;
  RunTool::Limits limits;
  limits.whileRunning = [&](int) {
    int closed = 0;
    for (int n = 1; closed < 3 && n > 0; closed += n) n = TempDir::awaitEvents(watch, ".jmold-");
    // Time for a run that did not wait to replace its targets (it did at once).
    usleep(300000);
    whileHeld = tool.read("out.java") + "|" + tool.read("out.tag") + "|" + tool.read("out.map");
    close(folder);
  };
  EXPECT_EQ(0, tool.run({"Main.java", "out.java", "out.tag", "out.map"}, limits));
  close(watch);
  EXPECT_EQ("old|old|old", whileHeld);
  EXPECT_EQ("\r\n_;\r\n", tool.read("out.java"));
  EXPECT_EQ(tags(), tool.read("out.tag"));
  EXPECT_EQ(RunTool::mapFile("0\n", "1\n\ta -> _\n"), tool.read("out.map"));
}

// A source name with a line break would split its tag lines: refused.
TEST(Save, SourceNameWithLineBreakIsRefused) {
  RunTool tool;
  const std::string name = "in\nput.java";
  ASSERT_TRUE(tool.write(name, kSource));
  EXPECT_EQ(1, tool.run({name, "out.java", "out.tag"}));
  EXPECT_EQ(RunTool::started(name, "out.java") +
                RunTool::format(Messages::kMsgNameWithLineBreak, name.c_str()),
            tool.console());
  EXPECT_EQ(RunTool::kNoFile, tool.read("out.java"));

  // An include name taken from replacement text can hold a line feed.
  RunTool nested;
  ASSERT_TRUE(nested.write("Main.java", "#define X #include \"a\\\r\nb.h\"\r\nX\r\n"));
  ASSERT_TRUE(nested.write("a\\\nb.h", kSource));
  EXPECT_EQ(1, nested.run({"Main.java", "out.java", "out.tag"}));
  EXPECT_EQ(started() + RunTool::format(Messages::kMsgIncludeNameWithLineBreak, "Main.java", 3, "a\\\nb.h") +
                Messages::kMsgConvertFailed,
            nested.console());
}

}  // namespace
