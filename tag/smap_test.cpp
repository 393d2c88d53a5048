// tag/smap_test.cpp: "jmold-tag smap" through the real tools. The bundled example
// (a main file and three headers) is converted, compiled with javac and given its
// source map; javap shows it, the program prints what it printed before, and jdb,
// driven through its standard input, stops, lists and steps in the sources, while
// the same script fails on the classes without the map. Stack traces stay as
// they were; damaged classes, classes of other files and maps past the size limit
// are left alone; the map text goes to standard output or a file. Classes from
// javac and the fuzzing corpus, written with a map, still pass javap.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tag/TCclassFile.h"
#include "tests/support/Conversation.h"
#include "tests/support/RunTool.h"
#include "tests/support/ShellFixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kExampleSrc = std::string(JMOLD_SOURCE_DIR) + "/examples/src";

bool haveCommand(const char* name) {
  RunTool probe;
  return probe.shell(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}

// The prompt of jdb with a thread stopped.
const char kJdbPrompt[] = "main[1] ";

// Sends a command to jdb and waits for its prompt after it.
std::string ask(Conversation* jdb, const std::string& command) {
  jdb->sendLine(command);
  return jdb->waitFor(kJdbPrompt);
}

class SmapTest : public ShellFixture {
 protected:
  static std::string tag() { return shellQuote(JMOLD_TAG_BINARY); }

  // Converts the bundled example to out/Main.java and compiles it into plain/
  // and into classes/, which then gets the map.
  void buildExample() const {
    ASSERT_EQ(0, sh("mkdir -p out plain && " + shellQuote(JMOLD_BINARY) + " " +
                    shellQuote(kExampleSrc + "/Main.java") +
                    " out/Main.java out/Main.tag out/Main.map >/dev/null"));
    ASSERT_EQ(0, sh("javac -g -encoding Shift_JIS --release 8 -d plain out/Main.java"));
    ASSERT_EQ(0, sh("cp -R plain classes"));
    ASSERT_EQ(0, sh(tag() + " smap --install classes out/Main.java out/Main.tag"));
  }
  // jdb driven through its standard input: every command is followed by waiting
  // for the text its answer or the event it starts ends with. options come
  // before the others.
  std::unique_ptr<Conversation> startJdb(const std::string& classes,
                                         std::vector<std::string> options = {}) const {
    std::string sources = kExampleSrc + ":" + kExampleSrc + "/inc:" + kExampleSrc + "/lib";
    options.insert(options.begin(), "jdb");
    options.insert(options.end(), {"-sourcepath", sources, "-classpath", path(classes), "Main"});
    return std::make_unique<Conversation>(options);
  }
};

bool haveJdk() { return haveCommand("javac") && haveCommand("java") && haveCommand("javap"); }

TEST_F(SmapTest, JavapShowsTheMapAndTheProgramIsUnchanged) {
  if (!haveJdk()) GTEST_SKIP() << "no JDK";
  buildExample();
  for (const char* cls : {"Main", "Main$Dice"}) {
    SCOPED_TRACE(cls);
    ASSERT_EQ(0, sh(std::string("javap -v -cp classes '") + cls + "' >javap.txt"));
    std::string javap = read("javap.txt");
    EXPECT_NE(std::string::npos,
              javap.find("SourceDebugExtension:\n  SMAP\n  Main.java\n  jmold\n  *S jmold\n  *F\n"
                         "  + 1 Main.java\n  Main.java\n  + 2 const.h\n  inc/const.h\n"))
        << javap;
  }
  ASSERT_EQ(0, sh("java -cp plain Main >plain.txt && java -cp classes Main >mapped.txt"));
  EXPECT_EQ(read("plain.txt"), read("mapped.txt"));
  EXPECT_NE("", read("plain.txt"));

  // Installing again changes nothing, not even the files' identity.
  struct stat before, after;
  ASSERT_EQ(0, stat(path("classes/Main.class").c_str(), &before));
  ASSERT_EQ(0, sh(tag() + " smap --install classes/Main.class out/Main.java out/Main.tag"));
  ASSERT_EQ(0, stat(path("classes/Main.class").c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// Line 44 of Main.java calls $describe(); line 128 calls the dice's $next, whose
// first line is line 11 of lib/dice.h.
TEST_F(SmapTest, JdbStopsListsAndStepsInTheSources) {
  if (!haveJdk() || !haveCommand("jdb")) GTEST_SKIP() << "no JDK with jdb";
  buildExample();
  std::unique_ptr<Conversation> session = startJdb("classes");
  Conversation& jdb = *session;
  jdb.sendLine("stop at Main:44");
  jdb.waitFor("breakpoint Main:44");
  jdb.sendLine("run");
  std::string hit = jdb.waitFor("Breakpoint hit:");
  hit = jdb.waitFor(kJdbPrompt);
  EXPECT_NE(std::string::npos, hit.find("line=44 ")) << jdb.transcript();
  std::string where = ask(&jdb, "where");
  EXPECT_NE(std::string::npos, where.find("(Main.java:44)\n")) << jdb.transcript();
  EXPECT_NE(std::string::npos, where.find("Main.main (Main.java:39)\n")) << jdb.transcript();
  std::string list = ask(&jdb, "list");
  EXPECT_NE(std::string::npos, list.find("44 => \t\t$describe();\n")) << jdb.transcript();
  EXPECT_NE(std::string::npos, list.find("43    \tvoid $play() {\n")) << jdb.transcript();
  jdb.sendLine("next");
  jdb.waitFor("Step completed:");
  EXPECT_NE(std::string::npos, jdb.waitFor(kJdbPrompt).find("line=45 ")) << jdb.transcript();
  jdb.sendLine("next");
  jdb.waitFor("Step completed:");
  EXPECT_NE(std::string::npos, jdb.waitFor(kJdbPrompt).find("line=46 ")) << jdb.transcript();

  ask(&jdb, "clear Main:44");
  ask(&jdb, "stop at Main$Dice:11");
  jdb.sendLine("cont");
  jdb.waitFor("Breakpoint hit:");
  jdb.waitFor(kJdbPrompt);
  where = ask(&jdb, "where");
  EXPECT_NE(std::string::npos, where.find("[1] Main$Dice.")) << jdb.transcript();
  EXPECT_NE(std::string::npos, where.find(" (dice.h:11)\n")) << jdb.transcript();
  EXPECT_NE(std::string::npos, where.find(" (Main.java:128)\n")) << jdb.transcript();
  list = ask(&jdb, "list");
  EXPECT_NE(std::string::npos, list.find("11 => \t\t\t@seed = (@seed * 1103515245L + 12345L)"))
      << jdb.transcript();
  jdb.sendLine("exit");
}

// The sources are Shift-JIS, and jdb reads them in its JVM's own character set:
// with the switches docs/BUILD.md gives, "list" shows their Japanese as it is, and
// the program's output reaches jdb in the same set. On a pipe jdb then prints
// Shift-JIS (on a terminal, the terminal's set).
TEST_F(SmapTest, JdbShowsTheJapaneseOfTheSourcesWithTheEncodingSwitches) {
  if (!haveJdk() || !haveCommand("jdb")) GTEST_SKIP() << "no JDK with jdb";
  buildExample();
  std::string line42 = read(kExampleSrc + "/Main.java");
  for (int k = 1; k < 42; ++k) line42.erase(0, line42.find('\n') + 1);
  line42.erase(line42.find('\r'));
  std::unique_ptr<Conversation> session =
      startJdb("classes", {"-J-Dfile.encoding=Shift_JIS", "-J-Dstdout.encoding=Shift_JIS",
                           "-Dfile.encoding=Shift_JIS", "-Dstdout.encoding=Shift_JIS"});
  Conversation& jdb = *session;
  jdb.sendLine("stop at Main:44");
  jdb.waitFor("breakpoint Main:44");
  jdb.sendLine("run");
  jdb.waitFor("Breakpoint hit:");
  jdb.waitFor(kJdbPrompt);
  std::string list = ask(&jdb, "list");
  EXPECT_NE(std::string::npos, list.find("42    " + line42 + "\n")) << jdb.transcript();
  jdb.sendLine("next");
  // "入口の門にいる。", the program's first line after the breakpoint. jdb passes
  // the program's output on as it comes, before or after its own "Step completed:",
  // so the test waits for the text itself.
  EXPECT_NE("(timed out)",
            jdb.waitFor("\x93\xFC\x8C\xFB\x82\xCC\x96\xE5\x82\xC9\x82\xA2\x82\xE9\x81\x42"))
      << jdb.transcript();
  jdb.sendLine("exit");
}

// The same first steps on the classes without the map: no code at the source
// line, and a frame names the converted file.
TEST_F(SmapTest, JdbWithoutTheMapCannotStopAtSourceLines) {
  if (!haveJdk() || !haveCommand("jdb")) GTEST_SKIP() << "no JDK with jdb";
  buildExample();
  std::unique_ptr<Conversation> session = startJdb("plain");
  Conversation& jdb = *session;
  jdb.sendLine("stop at Main:44");
  jdb.waitFor("breakpoint Main:44");
  jdb.sendLine("run");
  std::string failed = jdb.waitFor(kJdbPrompt);
  EXPECT_NE(std::string::npos,
            failed.find("Unable to set deferred breakpoint Main:44 : No code at line 44 in Main"))
      << jdb.transcript();
  jdb.sendLine("exit");
}

// A throwing program with a header: its stack trace is the same with the map,
// and trace still points it at the sources.
TEST_F(SmapTest, StackTracesStayAsTheyWere) {
  if (!haveJdk()) GTEST_SKIP() << "no JDK";
  write("src/Main.java",
        "#pragma reserve _\r\npackage app;\r\npublic class Main {\r\n#include \"inc/boom.h\"\r\n"
        "\tpublic static void main(String[] args) {\r\n\t\t$explode(3);\r\n\t}\r\n}\r\n");
  write("src/inc/boom.h",
        "// boom\r\n\tstatic void $explode(int n) {\r\n"
        "\t\tthrow new IllegalStateException(\"boom \" + n);\r\n\t}\r\n");
  ASSERT_EQ(0, sh("mkdir -p out/app && " + shellQuote(JMOLD_BINARY) +
                  " src/Main.java out/app/Main.java out/app/Main.tag out/app/Main.map >/dev/null"));
  ASSERT_EQ(0, sh("javac -encoding Shift_JIS --release 8 -d plain out/app/Main.java"));
  ASSERT_EQ(0, sh("cp -R plain classes && " + tag() +
                  " smap --install classes out/app/Main.java out/app/Main.tag"));
  ASSERT_EQ(0, sh("javap -v classes/app/Main.class | grep -q '^  app/inc/boom.h$'"));
  EXPECT_EQ(1, sh("java -cp plain app.Main 2>plain.txt"));
  EXPECT_EQ(1, sh("java -cp classes app.Main 2>mapped.txt"));
  EXPECT_EQ(read("plain.txt"), read("mapped.txt"));
  ASSERT_EQ(0, sh(tag() + " trace out/app/Main.java out/app/Main.tag out/app/Main.map "
                          "<mapped.txt >traced.txt"));
  EXPECT_NE(std::string::npos, read("traced.txt").find("\tat app.Main.explode(src/inc/boom.h:3)\n"))
      << read("traced.txt");
}

// One call with a damaged class, a class of a file jmold did not write, a link
// to a class of another tree and a good class: the first three stay byte for
// byte, the good one gets its map, and the damage is reported with status 1.
TEST_F(SmapTest, InstallLeavesOtherAndDamagedClassesAlone) {
  if (!haveJdk()) GTEST_SKIP() << "no JDK";
  write("src/Main.java", "class Main {\r\n\tint x;\r\n}\r\n");
  write("Other.java", "class Other {}\n");
  ASSERT_EQ(0, sh("mkdir -p out && " + shellQuote(JMOLD_BINARY) +
                  " src/Main.java out/Main.java out/Main.tag >/dev/null"));
  ASSERT_EQ(0, sh("javac -d classes out/Main.java Other.java"));
  std::string good = read("classes/Main.class");
  std::string other = read("classes/Other.class");
  write("classes/Cut.class", good.substr(0, good.size() - 3));
  // A link in the class tree to a class of another tree: not this build's.
  write("elsewhere/Main.class", good);
  ASSERT_EQ(0, sh("mkdir -p classes/linked && ln -s ../../elsewhere/Main.class classes/linked/Main.class"));
  EXPECT_EQ(1, sh(tag() + " smap --install classes out/Main.java out/Main.tag 2>err.txt"));
  EXPECT_EQ(
      "jmold-tag: classes/Cut.class: the file ends inside an attribute; the class is left "
      "unchanged\n",
      read("err.txt"));
  EXPECT_EQ(good.substr(0, good.size() - 3), read("classes/Cut.class"));
  EXPECT_EQ(other, read("classes/Other.class"));
  EXPECT_NE(good, read("classes/Main.class"));
  EXPECT_EQ(good, read("elsewhere/Main.class"));
}

// Three converted files of the same base name, in the default package and in
// two packages, named by a list: each class gets the map of its own file. The
// default package's class fits all three by its folder; it is told apart by the
// package its file declares.
TEST_F(SmapTest, InstallMatchesClassesByFileAndPackage) {
  if (!haveJdk()) GTEST_SKIP() << "no JDK";
  struct Case {
    const char* folder;  // below src/ and out/, and the package path
    const char* header;
    const char* path;  // the header's path in the map
  };
  const Case kCases[] = {{"", "top.h", "top.h"}, {"a/", "a.h", "a/a.h"}, {"b/", "b.h", "b/b.h"}};
  std::string list, outputs;
  for (const Case& c : kCases) {
    std::string dir = c.folder, package = dir.empty() ? "" : dir.substr(0, dir.size() - 1);
    write("src/" + dir + "Main.java", (package.empty() ? "" : "package " + package + ";\r\n") +
                                          "#include \"" + c.header + "\"\r\nclass Main {}\r\n");
    write("src/" + dir + c.header, "// header\r\n");
    ASSERT_EQ(0, sh("mkdir -p out/" + dir + " && " + shellQuote(JMOLD_BINARY) + " src/" + dir +
                    "Main.java out/" + dir + "Main.java out/" + dir + "Main.tag >/dev/null"));
    list += "out/" + dir + "Main.java\tout/" + dir + "Main.tag\n";
    outputs += " out/" + dir + "Main.java";
  }
  ASSERT_EQ(0, sh("javac -d classes" + outputs));
  write("list.txt", list);
  ASSERT_EQ(0, sh(tag() + " smap --install classes/Main.class classes/a/Main.class classes/b "
                          "--list list.txt"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.header);
    ASSERT_EQ(0, sh(std::string("javap -v classes/") + c.folder + "Main.class >javap.txt"));
    EXPECT_NE(std::string::npos,
              read("javap.txt").find(std::string(" ") + c.header + "\n  " + c.path + "\n"))
        << read("javap.txt");
  }
}

// A map past the 65,535 bytes a SourceDebugExtension may hold: every output line
// from a different file, so no two lines share a range.
TEST_F(SmapTest, MapPastTheLimitLeavesTheClassAlone) {
  if (!haveJdk()) GTEST_SKIP() << "no JDK";
  write("out/Main.java", "class Main {}\n");
  std::string tags;
  for (int k = 0; k < 8000; ++k)
    tags += (k % 2 ? "src/a.h\t:" : "src/b.h\t:") + std::to_string(k) + "\r\n";
  write("out/Main.tag", tags);
  ASSERT_EQ(0, sh("javac -d classes out/Main.java"));
  std::string before = read("classes/Main.class");
  EXPECT_EQ(1,
            sh(tag() + " smap --install classes/Main.class out/Main.java out/Main.tag 2>err.txt"));
  EXPECT_NE(std::string::npos,
            read("err.txt").find("jmold-tag: classes/Main.class: the source map takes "))
      << read("err.txt");
  EXPECT_NE(std::string::npos,
            read("err.txt").find(" bytes, more than the 65535 a class file may hold; the class is "
                                 "left unchanged\n"));
  EXPECT_EQ(before, read("classes/Main.class"));
}

// The text goes to standard output or, the same bytes, to a file; the package
// comes from the converted file.
TEST_F(SmapTest, WritesTheMapText) {
  write("out/app/Main.java", "\r\npackage app . game;\r\nclass Main {}\r\n");
  write("out/app/Main.tag", "src/Main.java\t\r\nsrc/Main.java\t:1\r\nsrc/Main.java\t:2\r\n");
  ASSERT_EQ(0, sh(tag() + " smap out/app/Main.java out/app/Main.tag >stdout.txt"));
  EXPECT_EQ(
      "SMAP\nMain.java\njmold\n*S jmold\n*F\n+ 1 Main.java\napp/game/Main.java\n*L\n1#1,2:2\n*E\n",
      read("stdout.txt"));
  ASSERT_EQ(0, sh(tag() + " smap out/app/Main.java out/app/Main.tag -o Main.smap"));
  EXPECT_EQ(read("stdout.txt"), read("Main.smap"));

  write("bad.tag", "a.java\t\r\nsrc/x\ny.h\t:1\r\n");
  EXPECT_EQ(1, sh(tag() + " smap out/app/Main.java bad.tag -o bad.smap 2>err.txt"));
  EXPECT_EQ(
      "jmold-tag: bad.tag:2: a file name holds a line break, which a source map cannot hold\n",
      read("err.txt"));
  EXPECT_FALSE(fs::exists(path("bad.smap")));
  EXPECT_EQ(1, sh(tag() + " smap out/app/Main.java missing.tag 2>err.txt"));
  EXPECT_EQ("jmold-tag: cannot read tag file missing.tag\n", read("err.txt"));
}

// The names of the class files in folder, sorted.
std::vector<std::string> classFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".class") names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What javap -v prints for each file it read, by path; a file it refused has
// no entry. javap ends with status 0 even then, so its output is what counts.
std::map<std::string, std::string> javapVerbose(const std::vector<std::string>& files,
                                                RunTool* tool) {
  std::string command = "javap -v";
  for (const std::string& f : files) command += " " + shellQuote(f);
  tool->shell(command + " >javap.out 2>javap.err");
  std::string out = tool->read("javap.out");
  std::map<std::string, std::string> result;
  const std::string kHeader = "Classfile ";
  for (size_t at = out.find(kHeader); at != std::string::npos;) {
    size_t end = out.find('\n', at);
    size_t next = out.find("\n" + kHeader, end);
    std::string name = out.substr(at + kHeader.size(), end - at - kHeader.size());
    result[name] = out.substr(end, next == std::string::npos ? next : next - end);
    at = next == std::string::npos ? next : next + 1;
  }
  return result;
}

// Every class javap reads must still read, with the map, once the map is in.
// The javac classes are checked first to load and run too.
TEST_F(SmapTest, WrittenClassesPassJavap) {
  if (!haveJdk()) GTEST_SKIP() << "no JDK";
  const std::string seeds = std::string(JMOLD_SOURCE_DIR) + "/fuzz/seeds/classfile";
  ASSERT_EQ(0, sh("javac -g --release 17 -d j17 " + shellQuote(seeds) + "/*.java"));
  ASSERT_EQ(0, sh("javac -g:none --release 8 -d j8 " + shellQuote(seeds) + "/Events.java"));
  ASSERT_EQ(
      0, sh("javac --release 17 -d mod $(find " + shellQuote(seeds + "/mod") + " -name '*.java')"));
  std::vector<std::string> inputs;
  for (const char* folder : {"j17", "j8", "mod"}) {
    for (const std::string& f : classFiles(path(folder))) inputs.push_back(f);
  }
  size_t fromJavac = inputs.size();
  const fs::path corpus = fs::path(JMOLD_SOURCE_DIR) / "fuzz/corpus/fuzz_classfile";
  if (fs::is_directory(corpus)) {
    for (const auto& entry : fs::directory_iterator(corpus)) {
      inputs.push_back(path("corpus/" + entry.path().filename().string() + ".class"));
      fs::create_directories(path("corpus"));
      fs::copy_file(entry.path(), inputs.back());
    }
  }
  const std::string kMap =
      "SMAP\nMain.java\njmold\n*S jmold\n*F\n+ 1 Main.java\nMain.java\n*L\n"
      "1#1,9:1\n*E\n";
  std::map<std::string, std::string> before = javapVerbose(inputs, &tool_);
  std::vector<std::string> written;
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i]);
    std::string bytes = read(inputs[i].substr(dir_.size() + 1)), out, error;
    TCclassFile cls;
    bool parsed = cls.parse(bytes, &error);
    if (i < fromJavac) {
      EXPECT_TRUE(parsed) << error;
      EXPECT_TRUE(before.count(inputs[i]));
    }
    if (!parsed || !before.count(inputs[i])) continue;
    ASSERT_TRUE(cls.withDebugExtension(kMap, &out, &error)) << error;
    write(inputs[i].substr(dir_.size() + 1), out);
    written.push_back(inputs[i]);
  }
  std::map<std::string, std::string> after = javapVerbose(written, &tool_);
  for (const std::string& f : written) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(after.count(f)) << read("javap.err");
    EXPECT_NE(std::string::npos, after[f].find("SourceDebugExtension:\n  SMAP\n")) << after[f];
  }
  EXPECT_EQ(0, sh("java -cp j17 Events >/dev/null && java -cp j8 Events >/dev/null"));
  EXPECT_EQ(0, sh("java --module-path mod --describe-module app.shapes >/dev/null"));
}

TEST_F(SmapTest, UsageOnBadCommandLine) {
  const char* const kBad[] = {
      "smap",          "smap a",         "smap a b -o",        "smap a b c",
      "smap a b -x c", "smap --install", "smap --install a b", "smap --install --list f"};
  for (const char* args : kBad) {
    SCOPED_TRACE(args);
    EXPECT_EQ(1, sh(tag() + " " + args + " >out.txt 2>err.txt"));
    EXPECT_NE(std::string::npos, read("err.txt").find("usage: jmold-tag trace")) << read("err.txt");
    EXPECT_EQ("", read("out.txt"));
  }
}

}  // namespace
