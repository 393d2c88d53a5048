// tag/names_test.cpp: "jmold-tag names" through the binary: the names file of a
// program with known counts, its independence of the order of the sources, the
// depfile, leaving an unchanged file alone, the failures that write nothing, and
// the bundled program of three sources compiled and run with and without it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <string>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

// Uses over both sources: tick 2, tock 1 (functions); hits 3, misses 2, Zeta 1,
// score 1, and extra 1 with -dEXTRA (variables). The header of B reserves the
// variable name B for the whole program.
const char kA[] =
    "class A {\r\n"
    "  int $hits, $misses;\r\n"
    "#ifdef EXTRA\r\n"
    "  int $extra;\r\n"
    "#endif\r\n"
    "  void $tick() { $hits++; $hits++; }\r\n"
    "}\r\n";
const char kB[] =
    "#include \"inc/b.h\"\r\n"
    "class B { void $tick() { } void $tock() { } int x = $misses + $score + $Zeta; }\r\n";
const char kBHeader[] = "#pragma reserve_var B\r\n";
// "ファイルが開けません" in UTF-8.
const char kCannotOpen[] =
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xE9\x96\x8B\xE3\x81\x91"
    "\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93";
const char kUsage[] =
    "usage: jmold-tag names [-j] [-dNAME[=VAL]]... [-rNAME]... [--switches FILE] [--depfile FILE] "
    "-o NAMESFILE SOURCE...\n";

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_.setProgram(JMOLD_TAG_BINARY);
    ASSERT_TRUE(tool_.write("src/A.java", kA));
    ASSERT_TRUE(tool_.write("src/B.java", kB));
    ASSERT_TRUE(tool_.write("src/inc/b.h", kBHeader));
  }
  int names(std::vector<std::string> args) {
    args.insert(args.begin(), "names");
    return tool_.run(args);
  }
  // Modification time of a file in nanoseconds; -1 when it does not exist.
  long long mtime(const std::string& name) const {
    struct stat st;
    if (stat(tool_.path(name).c_str(), &st) != 0) return -1;
    return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  }
  // Puts a file's modification time back a day, so that any rewrite shows.
  void age(const std::string& name) const {
    struct timeval times[2] = {{time(nullptr) - 86400, 0}, {time(nullptr) - 86400, 0}};
    ASSERT_EQ(0, utimes(tool_.path(name).c_str(), times));
  }
  RunTool tool_;
};

TEST_F(NamesTest, MostUsedNamesGetTheShortestNames) {
  struct Case {
    const char* what;
    std::vector<std::string> switches;
    std::string names;
  };
  const std::string kWithSwitches = RunTool::mapFile(
      "2\n\ttick -> A\n\ttock -> B\n",
      "5\n\tZeta   -> D\n\textra  -> E\n\thits   -> A\n\tmisses -> C\n\tscore  -> F\n");
  const Case kCases[] = {
      {"plain: B is skipped as reserved in a header of B.java",
       {},
       RunTool::mapFile("2\n\ttick -> _\n\ttock -> A\n",
                        "4\n\tZeta   -> C\n\thits   -> _\n\tmisses -> A\n\tscore  -> D\n")},
      {"-r and -d act as they do for jmold", {"-r_", "-dEXTRA"}, kWithSwitches},
      // One a line, as a build on a JVM passes them.
      {"-r and -d from a switch file", {"--switches", "sw.txt"}, kWithSwitches},
      // The modern syntax never generates "_", as -r_ does not.
      {"-j as jmold -j", {"-j", "-dEXTRA"}, kWithSwitches},
      {"-j from a switch file", {"--switches", "swj.txt"}, kWithSwitches},
  };
  ASSERT_TRUE(tool_.write("sw.txt", "-r_\n-dEXTRA\n"));
  ASSERT_TRUE(tool_.write("swj.txt", "-j\n-dEXTRA\n"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.switches;
    args.insert(args.end(), {"-o", "p.names", "src/A.java", "src/B.java"});
    EXPECT_EQ(0, names(args));
    EXPECT_EQ("", tool_.console() + tool_.errors());
    EXPECT_EQ(c.names, tool_.read("p.names"));
  }
}

// -j reads the sources as jmold -j does: annotations are no marked names.
TEST_F(NamesTest, ModernSyntaxCountsNoAnnotations) {
  ASSERT_TRUE(tool_.write("src/C.java", "class C { @Override public String $name() { return my$x; } }\r\n"));
  ASSERT_EQ(0, names({"-j", "-o", "c.names", "src/C.java"}));
  EXPECT_EQ(RunTool::mapFile("1\n\tname -> A\n", "0\n"), tool_.read("c.names"));
  ASSERT_EQ(0, names({"-o", "c.names", "src/C.java"}));
  EXPECT_EQ(RunTool::mapFile("1\n\tname -> _\n", "2\n\tOverride -> _\n\tx        -> A\n"),
            tool_.read("c.names"));
}

TEST_F(NamesTest, SameBytesWhateverTheOrderOfTheSources) {
  ASSERT_EQ(0, names({"-o", "ab.names", "src/A.java", "src/B.java"}));
  ASSERT_EQ(0, names({"src/B.java", "-o", "ba.names", "src/A.java", "src/B.java"}));
  EXPECT_EQ(tool_.read("ab.names"), tool_.read("ba.names"));
}

TEST_F(NamesTest, DepfileNamesEverySourceAndIncludedFile) {
  ASSERT_EQ(0, names({"--depfile", "p.names.d", "-o", "p.names", "src/A.java", "src/B.java"}));
  // Every file gets an empty rule, the first source too: any source may be
  // removed from the program, and make must not stop for it.
  EXPECT_EQ(
      "p.names: src/A.java src/B.java src/inc/b.h\n"
      "src/A.java:\nsrc/B.java:\nsrc/inc/b.h:\n",
      tool_.read("p.names.d"));
}

TEST_F(NamesTest, RewrittenOnlyWhenAMarkedNameChanges) {
  ASSERT_EQ(0, names({"-o", "p.names", "src/A.java", "src/B.java"}));
  age("p.names");
  long long before = mtime("p.names");
  // A change of text, not of names: the file keeps its time, so nothing reconverts.
  ASSERT_TRUE(tool_.write("src/A.java", std::string(kA) + "// more\r\n"));
  ASSERT_EQ(0, names({"-o", "p.names", "src/A.java", "src/B.java"}));
  EXPECT_EQ(before, mtime("p.names"));
  ASSERT_TRUE(tool_.write("src/A.java", std::string(kA) + "int $added;\r\n"));
  ASSERT_EQ(0, names({"-o", "p.names", "src/A.java", "src/B.java"}));
  EXPECT_NE(before, mtime("p.names"));
  EXPECT_NE(std::string::npos, tool_.read("p.names").find("\tadded  -> "));
}

TEST_F(NamesTest, FailuresWriteNothing) {
  const std::string kOld = "old names\n";
  ASSERT_TRUE(tool_.write("bad.txt", "-dA\n-mx\n"));
  ASSERT_TRUE(tool_.write("src/Bad.java", "class Bad {\r\n#include \"missing.h\"\r\n}\r\n"));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string errors;
  };
  const Case kCases[] = {
      {"a source that fails to convert shows the engine's message in UTF-8, then as "
       "FILE:LINE: error: with the path as given",
       {"-o", "p.names", "--depfile", "p.d", "src/A.java", "src/Bad.java"},
       // "ファイルが開けません src/Bad.java :2  \"missing.h\""
       std::string(kCannotOpen) + " src/Bad.java :2  \"missing.h\"\n" +
           "src/Bad.java:2: error: " + kCannotOpen + " \"missing.h\"\n"},
      {"an absolute path stays absolute", {"-o", "p.names", tool_.path("src/Bad.java")},
       std::string(kCannotOpen) + " " + tool_.path("src/Bad.java") + " :2  \"missing.h\"\n" +
           tool_.path("src/Bad.java") + ":2: error: " + kCannotOpen + " \"missing.h\"\n"},
      {"a source that cannot be read", {"-o", "p.names", "src/None.java"},
       "jmold-tag: cannot read src/None.java\n"},
      {"a source that passes the load limit part way", {"-o", "p.names", "/dev/zero"},
       "jmold-tag: cannot read /dev/zero\n"},
      {"the names file would replace a source", {"-o", "src/A.java", "src/A.java"},
       "jmold-tag: names: src/A.java would replace the source src/A.java\n"},
      // Saved together: a names file replaced beside an old depfile would leave a
      // header untracked.
      {"a depfile that cannot be written keeps the names file too",
       {"-o", "p.names", "--depfile", "missing/p.d", "src/A.java"},
       "jmold-tag: cannot write missing/p.d\n"},
      {"no names file", {"src/A.java"},
       "jmold-tag: names: no -o NAMESFILE\n"
       + std::string(kUsage)},
      {"no source", {"-o", "p.names"},
       "jmold-tag: names: no SOURCE\n"
       + std::string(kUsage)},
      {"a switch file that cannot be read", {"--switches", "none.txt", "-o", "p.names", "src/A.java"},
       "jmold-tag: cannot read switch file none.txt\n" + std::string(kUsage)},
      {"a switch file with a switch names does not take",
       {"--switches", "bad.txt", "-o", "p.names", "src/A.java"},
       "jmold-tag: names: unknown option -mx\n" + std::string(kUsage)},
      {"an unknown option", {"-x", "-o", "p.names", "src/A.java"},
       "jmold-tag: names: unknown option -x\n"
       + std::string(kUsage)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(tool_.write("p.names", kOld));
    ASSERT_TRUE(tool_.write("p.d", kOld));
    EXPECT_EQ(1, names(c.args));
    EXPECT_EQ("", tool_.console());
    EXPECT_EQ(c.errors, tool_.errors());
    EXPECT_EQ(kOld, tool_.read("p.names"));
    EXPECT_EQ(kOld, tool_.read("p.d"));
    EXPECT_EQ(kA, tool_.read("src/A.java"));
  }
}

// Before either is made, two spellings of one path are still one file: the depfile
// must not be written over the names file just saved.
TEST_F(NamesTest, DepfileAndNamesFileNotYetMadeAreOne) {
  EXPECT_EQ(1, names({"-o", "new.names", "--depfile", "./new.names", "src/A.java"}));
  EXPECT_EQ("jmold-tag: names: the depfile and the names file are one: ./new.names\n",
            tool_.errors());
  EXPECT_EQ(RunTool::kNoFile, tool_.read("new.names"));
}

// examples/program: Util.java defines $farewell() before $greet(), Main.java calls
// Util.$greet() and prints Counter.$calls, which Util raises. Converted alone,
// Util would name greet B and Main would name it A, the name of farewell; with the
// program's names file each conversion gives each name one name.
TEST(NamesProgram, EverySourceGivesAMarkedNameTheSameName) {
  if (std::system("command -v javac >/dev/null 2>&1 && command -v java >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no javac";
  }
  const std::string kProgram = std::string(JMOLD_SOURCE_DIR) + "/examples/program/";
  const char* const kSources[] = {"Util", "Counter", "Main"};
  RunTool tool;
  std::vector<std::string> names = {"names", "-r_", "-o", "p.names"};
  for (const char* s : kSources) names.push_back(kProgram + s + ".java");
  tool.setProgram(JMOLD_TAG_BINARY);
  ASSERT_EQ(0, tool.run(names)) << tool.errors();
  tool.setProgram(JMOLD_BINARY);
  ASSERT_TRUE(tool.makeFolder("out"));
  std::string outputs;
  for (const char* s : kSources) {
    std::string out = std::string("out/") + s + ".java";
    ASSERT_EQ(0, tool.run({"-r_", "-mp.names", kProgram + s + ".java", out})) << tool.console();
    outputs += " " + out;
  }
  std::string command = "cd '" + tool.dir() + "' && javac -encoding Shift_JIS -d classes" +
                        outputs + " && java -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 " +
                        "-cp classes program.Main >printed.txt";
  ASSERT_EQ(0, std::system(command.c_str()));
  // "こんにちは" in UTF-8, then the one call counted.
  EXPECT_EQ("\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\n1\n",
            tool.read("printed.txt"));
}

}  // namespace
