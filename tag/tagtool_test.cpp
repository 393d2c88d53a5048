// tag/tagtool_test.cpp: jmold-tag through the real binaries. A converted program
// with deliberate errors is compiled with javac and its diagnostics piped through
// "trace" (English, Japanese in UTF-8 and in Shift-JIS); a renamed method throws and
// its stack trace is traced; "deps" drives make; "run" shows jmold's console in UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunTool.h"
#include "tests/support/ShellFixture.h"

namespace {

namespace fs = std::filesystem;

// Shift-JIS sources with CR LF line ends. The type error stands in line 3 of the
// header, the call of a missing method in line 7 of the main file.
const char kBadMain[] =
    "#pragma reserve _\r\n"
    "public class Main {\r\n"
    "#include \"inc/util.h\"\r\n"
    "\tstatic int @count = 0;\r\n"
    "\tvoid $show() {\r\n"
    "\t\tint n = $twice(@count);\r\n"
    "\t\t$missing(\"x\" + n);\r\n"
    "\t}\r\n"
    "}\r\n";
const char kBadUtil[] =
    "// \x8B\xA4\x92\xCA\x82\xCC\x93\xB9\x8B\xEF\r\n"  // "// 共通の道具"
    "\tstatic int $twice(int v) {\r\n"
    "\t\tint r = \"text\";\r\n"
    "\t\treturn v * 2;\r\n"
    "\t}\r\n";
// A program that throws from a renamed method of the header, called by a lambda.
const char kThrowMain[] =
    "#pragma reserve _\r\n"
    "package app.game;\r\n"
    "public class Main {\r\n"
    "#include \"inc/boom.h\"\r\n"
    "\tpublic static void main(String[] args) {\r\n"
    "\t\ttry {\r\n"
    "\t\t\tnew Main().$start();\r\n"
    "\t\t} catch (IllegalStateException e) {\r\n"
    "\t\t\tthrow new RuntimeException(\"outer\", e);\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "\tvoid $start() {\r\n"
    "\t\tRunnable r = () -> $explode(3);\r\n"
    "\t\tr.run();\r\n"
    "\t}\r\n"
    "}\r\n";
const char kThrowBoom[] =
    "// \x94\x9A\x94\xAD\x82\xB7\x82\xE9\r\n"  // "// 爆発する"
    "\tvoid $explode(int n) {\r\n"
    "\t\tthrow new IllegalStateException(\"boom \" + n);\r\n"
    "\t}\r\n";

// "エラー", "シンボル:" and "メソッド" as UTF-8 and as Shift-JIS.
#define UTF8_ERROR "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC"
#define UTF8_SYMBOL "\xE3\x82\xB7\xE3\x83\xB3\xE3\x83\x9C\xE3\x83\xAB:"
#define UTF8_METHOD "\xE3\x83\xA1\xE3\x82\xBD\xE3\x83\x83\xE3\x83\x89"
#define SJIS_ERROR "\x83\x47\x83\x89\x81\x5B"
#define SJIS_SYMBOL "\x83\x56\x83\x93\x83\x7B\x83\x8B:"
#define SJIS_METHOD "\x83\x81\x83\x5C\x83\x62\x83\x68"

bool haveCommand(const char* name) {
  RunTool probe;
  return probe.shell(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}

class TagToolTest : public ShellFixture {
 protected:
  static std::string jmold() { return shellQuote(JMOLD_BINARY); }
  static std::string tag() { return shellQuote(JMOLD_TAG_BINARY); }

  // Converts src/Main.java to out/NAME with its tag and map file beside it.
  void convert(const std::string& out) const {
    std::string base = out.substr(0, out.rfind('.'));
    fs::create_directories(fs::path(dir_) / out.substr(0, out.rfind('/')));
    ASSERT_EQ(
        0, sh(jmold() + " src/Main.java " + out + " " + base + ".tag " + base + ".map >/dev/null"));
  }
  // Compiles out/Main.java with the given javac options; its diagnostics, traced,
  // land in traced.txt.
  void compileTraced(const std::string& options) const {
    std::string javac = "javac " + options + " -encoding Shift_JIS --release 8 -d classes ";
    EXPECT_NE(0, sh(javac + "\"$PWD/out/Main.java\" 2>javac.txt"));
    ASSERT_EQ(0,
              sh(tag() + " trace out/Main.java out/Main.tag out/Main.map <javac.txt >traced.txt"));
  }
};

// Each expected line must stand in text as a whole line.
void expectLines(const std::string& text, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    EXPECT_NE(std::string::npos, ("\n" + text).find("\n" + line + "\n")) << line << "\nin:\n"
                                                                         << text;
  }
}

TEST_F(TagToolTest, TraceNamesSourceOfJavacErrors) {
  if (!haveCommand("javac")) GTEST_SKIP() << "no javac";
  write("src/Main.java", kBadMain);
  write("src/inc/util.h", kBadUtil);
  convert("out/Main.java");
  compileTraced("-J-Duser.language=en -J-Dfile.encoding=UTF-8");
  std::string traced = read("traced.txt");
  EXPECT_NE(std::string::npos, traced.find("src/inc/util.h:3: error: incompatible types"))
      << traced;
  expectLines(traced, {"src/Main.java:7: error: cannot find symbol", "\t\tint r = \"text\";",
                       "  symbol:   method missing(String)"});
  EXPECT_EQ(std::string::npos, traced.find("out/Main.java")) << traced;
}

// -Xdiags:verbose adds lines after the caret; the first line is still mapped.
TEST_F(TagToolTest, TraceReadsVerboseDiagnostics) {
  if (!haveCommand("javac")) GTEST_SKIP() << "no javac";
  write("src/Main.java", kBadMain);
  write("src/inc/util.h", kBadUtil);
  convert("out/Main.java");
  compileTraced("-Xdiags:verbose -J-Duser.language=en -J-Dfile.encoding=UTF-8");
  std::string traced = read("traced.txt");
  EXPECT_NE(std::string::npos, traced.find("src/inc/util.h:3: error: incompatible types"))
      << traced;
  expectLines(traced,
              {"src/Main.java:7: error: cannot find symbol", "  symbol:   method missing(String)"});
}

// A macro over two lines used in line 5: javac's error in its first line, which
// a line feed of the value ends, is traced to the line of the use.
TEST_F(TagToolTest, TraceNamesUseOfMultiLineMacro) {
  if (!haveCommand("javac")) GTEST_SKIP() << "no javac";
  write("src/Main.java",
        "#define CHECK(v) String bad = v;\\\r\n"
        "\t\tint ok = v;\r\n"
        "public class Main {\r\n"
        "\tvoid f() {\r\n"
        "\t\tCHECK(1)\r\n"
        "\t}\r\n"
        "}\r\n");
  convert("out/Main.java");
  compileTraced("-J-Duser.language=en -J-Dfile.encoding=UTF-8");
  std::string traced = read("traced.txt");
  expectLines(traced, {"src/Main.java:5: error: incompatible types: int cannot be converted to String"});
}

struct JapaneseCase {
  const char* name;
  const char* encoding;   // javac's console encoding
  const char* typeError;  // how the type error's line starts
  std::vector<std::string> lines;
};

class TagToolJapaneseTest : public TagToolTest,
                            public ::testing::WithParamInterface<JapaneseCase> {};

TEST_P(TagToolJapaneseTest, TraceReadsJapaneseMessages) {
  if (!haveCommand("javac")) GTEST_SKIP() << "no javac";
  write("src/Main.java", kBadMain);
  write("src/inc/util.h", kBadUtil);
  convert("out/Main.java");
  compileTraced(std::string("-J-Duser.language=ja -J-Dfile.encoding=") + GetParam().encoding);
  std::string traced = read("traced.txt");
  EXPECT_NE(std::string::npos, traced.find(GetParam().typeError)) << traced;
  expectLines(traced, GetParam().lines);
}

const JapaneseCase kJapaneseCases[] = {
    {"Utf8",
     "UTF-8",
     "src/inc/util.h:3: " UTF8_ERROR ": ",
     {"src/Main.java:7: " UTF8_ERROR ": \xE3\x82\xB7\xE3\x83\xB3\xE3\x83\x9C\xE3\x83\xAB"
      "\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x91\xE3\x82\x89\xE3\x82\x8C\xE3\x81\xBE"
      "\xE3\x81\x9B\xE3\x82\x93",  // "シンボルを見つけられません"
      "  " UTF8_SYMBOL "   " UTF8_METHOD " missing(String)"}},
    {"ShiftJis",
     "MS932",
     "src/inc/util.h:3: " SJIS_ERROR ": ",
     {"src/Main.java:7: " SJIS_ERROR ": \x83\x56\x83\x93\x83\x7B\x83\x8B\x82\xF0\x8C\xA9\x82\xC2"
      "\x82\xAF\x82\xE7\x82\xEA\x82\xDC\x82\xB9\x82\xF1",  // "シンボルを見つけられません"
      "  " SJIS_SYMBOL "   " SJIS_METHOD " missing(String)"}},
};

INSTANTIATE_TEST_SUITE_P(Encodings, TagToolJapaneseTest, ::testing::ValuesIn(kJapaneseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TagToolTest, TraceNamesSourceInStackTrace) {
  if (!haveCommand("javac") || !haveCommand("java")) GTEST_SKIP() << "no JDK";
  write("src/Main.java", kThrowMain);
  write("src/inc/boom.h", kThrowBoom);
  convert("out/app/game/Main.java");
  ASSERT_EQ(0, sh("javac -encoding Shift_JIS --release 8 -d classes out/app/game/Main.java"));
  EXPECT_EQ(1, sh("java -cp classes app.game.Main 2>trace.txt"));
  ASSERT_EQ(0, sh(tag() + " trace out/app/game/Main.java out/app/game/Main.tag "
                          "out/app/game/Main.map <trace.txt >traced.txt"));
  expectLines(read("traced.txt"), {
                                      "\tat app.game.Main.main(src/Main.java:9)",
                                      "Caused by: java.lang.IllegalStateException: boom 3",
                                      "\tat app.game.Main.explode(src/inc/boom.h:3)",
                                      "\tat app.game.Main.lambda$start$0(src/Main.java:13)",
                                      "\tat app.game.Main.start(src/Main.java:14)",
                                      "\tat app.game.Main.main(src/Main.java:7)",
                                  });
}

// A list names several converted files; a tag file that cannot be read is
// reported while the input still comes through.
TEST_F(TagToolTest, TraceListMapsEveryFile) {
  write("src/A.java", "class A {\r\n\tint a;\r\n}\r\n");
  write("src/B.java", "#include \"b.h\"\r\nclass B {}\r\n");
  write("src/b.h", "// b\r\n");
  fs::create_directory(fs::path(dir_) / "out");
  ASSERT_EQ(0, sh(jmold() + " src/A.java out/A.java out/A.tag >/dev/null"));
  ASSERT_EQ(0, sh(jmold() + " src/B.java out/B.java out/B.tag >/dev/null"));
  write("list.txt", "out/A.java\tout/A.tag\n\n" + dir_ + "/out/B.java\tout/B.tag\n");
  write("in.txt", "out/A.java:3: error: a\n\tint a;\n\t^\nout/B.java:3: error: b\n\n^\n");
  EXPECT_EQ(0, sh(tag() + " trace --list list.txt <in.txt >out.txt"));
  EXPECT_EQ("src/A.java:2: error: a\n\tint a;\n\t^\nsrc/b.h:1: error: b\n\n^\n", read("out.txt"));
  EXPECT_EQ(1, sh(tag() + " trace out/A.java missing.tag <in.txt >out.txt 2>err.txt"));
  EXPECT_EQ(read("in.txt"), read("out.txt"));
  EXPECT_EQ("jmold-tag: cannot read tag file missing.tag\n", read("err.txt"));
}

// Main.java of the default package beside program/Main.java: the default
// package's frame fits both by folder, and each frame still finds its own file
// by the package the file declares.
TEST_F(TagToolTest, TraceTellsSameBaseNamesApartByPackage) {
  write("src/Main.java", "#include \"top.h\"\r\nclass Main {\r\n\tvoid $run() {}\r\n}\r\n");
  write("src/top.h", "// top\r\n");
  write("src/program/Main.java", "package program;\r\n#include \"deep.h\"\r\nclass Main {}\r\n");
  write("src/program/deep.h", "// deep\r\n");
  fs::create_directories(fs::path(dir_) / "out/program");
  ASSERT_EQ(0, sh(jmold() + " src/Main.java out/Main.java out/Main.tag out/Main.map >/dev/null"));
  ASSERT_EQ(0, sh(jmold() + " src/program/Main.java out/program/Main.java out/program/Main.tag "
                            ">/dev/null"));
  write("list.txt",
        "out/Main.java\tout/Main.tag\tout/Main.map\nout/program/Main.java\tout/program/Main.tag\n");
  write("in.txt", "\tat Main._(Main.java:6)\n\tat program.Main.main(Main.java:2)\n");
  EXPECT_EQ(0, sh(tag() + " trace --list list.txt <in.txt >out.txt"));
  EXPECT_EQ("\tat Main.run(src/Main.java:3)\n\tat program.Main.main(src/program/Main.java:1)\n",
            read("out.txt"));
}

// "trace FILES -- COMMAND": each stream of the command is traced to where it was
// going, and the command's exit status is the result.
struct WrapCase {
  const char* command;
  int status;
  const char* out;
  const char* err;  // what standard error starts with
};
const WrapCase kWrapCases[] = {
    {"sh -c 'echo out/A.java:3: e; echo out/A.java:2: f >&2; exit 3'", 3, "src/A.java:2: e\n",
     "src/A.java:1: f\n"},
    {"printf 'out/A.java:3: x'", 0, "src/A.java:2: x", ""},  // an unfinished last line
    {"sh -c 'echo gone; kill -TERM $$'", 128 + 15, "gone\n", ""},
    {"./no-such-program", 127, "", "jmold-tag: cannot run ./no-such-program"},
};

TEST_F(TagToolTest, TraceRunsCommandAndKeepsItsStatus) {
  write("src/A.java", "class A {\r\n\tint a;\r\n}\r\n");
  fs::create_directory(fs::path(dir_) / "out");
  ASSERT_EQ(0, sh(jmold() + " src/A.java out/A.java out/A.tag >/dev/null"));
  for (const WrapCase& c : kWrapCases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(c.status, sh(tag() + " trace out/A.java out/A.tag -- " + c.command +
                           " >out.txt 2>err.txt </dev/null"));
    EXPECT_EQ(c.out, read("out.txt"));
    EXPECT_EQ(0u, read("err.txt").find(c.err)) << read("err.txt");
  }
  // Both streams are read as they come: a command that fills one pipe while the
  // other is still open does not stall.
  ASSERT_EQ(0, sh("seq 200000 >want.txt"));
  EXPECT_EQ(0, sh(tag() + " trace out/A.java out/A.tag -- sh -c "
                          "'seq 200000 >&2; seq 200000; seq 200000 >&2' >out.txt 2>err.txt"));
  EXPECT_EQ(read("want.txt"), read("out.txt"));
  EXPECT_EQ(read("want.txt") + read("want.txt"), read("err.txt"));
}

// "trace --list FILE -- COMMAND" wrapped around a whole build: the list is read
// when the command's output first needs it, not when trace starts, and again when
// it changes; its relative names are taken from its own folder. The command makes
// the list, prints a diagnostic, waits until trace has passed it on, points the
// list at another tag file and prints the diagnostic again.
TEST_F(TagToolTest, TraceListIsReadWhenNeededAndAgainWhenItChanges) {
  write("src/A.java", "class A {\r\n\tint a;\r\n}\r\n");
  write("src/B.java", "\r\n\r\nclass B {\r\n\tint b;\r\n}\r\n");
  fs::create_directory(fs::path(dir_) / "out");
  ASSERT_EQ(0, sh(jmold() + " src/A.java out/A.java out/A.tag >/dev/null"));
  ASSERT_EQ(0, sh(jmold() + " src/B.java out/B.java out/B.tag >/dev/null"));
  write("build.sh",
        "printf 'A.java\\tA.tag\\n' >out/files.txt\n"
        "printf 'out/A.java:3: error: x\\n\\tint a;\\n\\t^\\n'\n"
        "until grep -q '\\^' traced.txt; do sleep 0.01; done\n"
        "printf 'A.java\\tB.tag\\n\\n' >out/files.txt\n"
        "echo out/A.java:3: error: y\n");
  EXPECT_EQ(0, sh(tag() + " trace --list out/files.txt -- sh build.sh >traced.txt 2>err.txt"));
  EXPECT_EQ("src/A.java:2: error: x\n\tint a;\n\t^\nsrc/B.java:2: error: y\n", read("traced.txt"));
  EXPECT_EQ("", read("err.txt"));
  // A list that is never there when a line needs it is reported at the end.
  EXPECT_EQ(1, sh(tag() + " trace --list none.txt -- echo out/A.java:3: z >traced.txt 2>err.txt"));
  EXPECT_EQ("out/A.java:3: z\n", read("traced.txt"));
  EXPECT_EQ("jmold-tag: cannot read list file none.txt\n", read("err.txt"));
}

// The wrapper as a build uses it: a javac that fails fails the step, its errors
// named against the sources.
TEST_F(TagToolTest, TraceWrapsFailingJavac) {
  if (!haveCommand("javac")) GTEST_SKIP() << "no javac";
  write("src/Main.java", kBadMain);
  write("src/inc/util.h", kBadUtil);
  convert("out/Main.java");
  EXPECT_EQ(1, sh(tag() + " trace out/Main.java out/Main.tag out/Main.map -- javac "
                          "-J-Duser.language=en -encoding Shift_JIS --release 8 -d classes "
                          "out/Main.java >out.txt 2>err.txt"));
  EXPECT_EQ("", read("out.txt"));
  std::string err = read("err.txt");
  EXPECT_EQ(0u, err.find("src/inc/util.h:3: error: incompatible types")) << err;
  expectLines(err, {"src/Main.java:7: error: cannot find symbol", "2 errors"});
}

TEST_F(TagToolTest, DepsListsEveryIncludedFile) {
  write("src/Main.java", kBadMain);
  write("src/inc/util.h", kBadUtil);
  convert("out/Main.java");
  ASSERT_EQ(0, sh(tag() + " deps out/Main.tag out/Main.java out/Main.d"));
  EXPECT_EQ("out/Main.java: src/Main.java src/inc/util.h\nsrc/inc/util.h:\n", read("out/Main.d"));
  ASSERT_EQ(0, sh(tag() + " deps out/Main.tag out/Main.java >stdout.d"));
  EXPECT_EQ(read("out/Main.d"), read("stdout.d"));
}

TEST_F(TagToolTest, DepsRefusesNameWithLineBreak) {
  write("bad.tag", "a.java\t\r\nsrc/x\ny.h\t:1\r\n");
  EXPECT_EQ(1, sh(tag() + " deps bad.tag out.java out.d 2>err.txt"));
  EXPECT_EQ("jmold-tag: bad.tag:2: a file name holds a line break, which Make cannot read\n",
            read("err.txt"));
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "out.d"));
  EXPECT_EQ(1, sh(tag() + " deps missing.tag out.java out.d 2>err.txt"));
  EXPECT_EQ("jmold-tag: cannot read tag file missing.tag\n", read("err.txt"));
}

// make with the depfiles reruns jmold for the output whose header changed, and
// only for it; a deleted header that nothing includes any more stops nothing.
TEST_F(TagToolTest, MakeRerunsOnlyForTouchedHeader) {
  if (!haveCommand("make")) GTEST_SKIP() << "no make";
  write("src/A.java", "#include \"inc/a.h\"\r\nclass A {}\r\n");
  write("src/B.java", "#include \"inc/b.h\"\r\nclass B {}\r\n");
  write("src/inc/a.h", "// a\r\n");
  write("src/inc/b.h", "// b\r\n");
  write("Makefile",
        "all: out/A.java out/B.java\n"
        "out/%.java: src/%.java\n"
        "\t@mkdir -p out && echo convert $@\n"
        "\t@$(JMOLD) $< $@ out/$*.tag >/dev/null && $(TAG) deps out/$*.tag $@ out/$*.d\n"
        "-include out/A.d out/B.d\n");
  std::string make = "make -s JMOLD=" + jmold() + " TAG=" + tag() + " >make.txt 2>&1";
  ASSERT_EQ(0, sh(make));
  EXPECT_EQ("convert out/A.java\nconvert out/B.java\n", read("make.txt"));
  ASSERT_EQ(0, sh("touch -d '2001-01-01' src/*.java src/inc/*.h && touch src/inc/a.h"));
  ASSERT_EQ(0, sh(make));
  EXPECT_EQ("convert out/A.java\n", read("make.txt"));
  write("src/B.java", "class B {}\r\n");
  ASSERT_EQ(0, sh("rm src/inc/b.h"));
  ASSERT_EQ(0, sh(make)) << read("make.txt");
  EXPECT_EQ("convert out/B.java\n", read("make.txt"));
  ASSERT_EQ(0, sh(make));
  EXPECT_EQ("", read("make.txt"));
}

// "入力 ", "ファイルが開けません " and "終了しました" in UTF-8.
#define UTF8_INPUT "\xE5\x85\xA5\xE5\x8A\x9B "
#define UTF8_CANNOT_OPEN                                                                 \
  "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xE9\x96\x8B\xE3\x81\x91" \
  "\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93 "
#define UTF8_FINISHED "\xE7\xB5\x82\xE4\xBA\x86\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F"

TEST_F(TagToolTest, RunShowsConsoleInUtf8AndKeepsStatus) {
  // A UTF-8 file name ("メイン"), which jmold prints as it was given.
  const std::string name = "src/\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xB3.java";
  write(name, "class A {}\r\n");
  EXPECT_EQ(0, sh(tag() + " run -- " + jmold() + " '" + name + "' out.java >console.txt"));
  std::string console = read("console.txt");
  expectLines(console, {"jmold ver.0.10.5 2005/11/03   By.\xE3\x81\xBD\xE3\x81\x93\xE3\x81\xAA",
                        UTF8_INPUT + name, UTF8_FINISHED});
  EXPECT_EQ(1, sh(tag() + " run -- " + jmold() + " nope.java out.java >console.txt"));
  expectLines(read("console.txt"), {UTF8_CANNOT_OPEN "nope.java"});
  EXPECT_EQ(127, sh(tag() + " run -- ./no-such-program 2>err.txt"));
  EXPECT_NE(std::string::npos, read("err.txt").find("jmold-tag: cannot run ./no-such-program"));
}

#define UTF8_FAILED                                                                  \
  "\xE5\xA4\x89\xE6\x8F\x9B\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97" \
  "\xE3\x81\x9F"

// Each engine message is followed by its FILE:LINE: error: form; -q leaves out
// jmold's report, so a good run prints nothing.
TEST_F(TagToolTest, RunGivesMessagesTheirPlaceAndQuietOnlyThem) {
  write("src/Good.java", "class A {}\r\n");
  write("src/Bad.java", "class B {}\r\n#include \"inc/gone.h\"\r\n");
  const std::string message = UTF8_CANNOT_OPEN "src/Bad.java :2  \"inc/gone.h\"\n"
                              "src/Bad.java:2: error: " UTF8_CANNOT_OPEN "\"inc/gone.h\"\n";
  EXPECT_EQ(0, sh(tag() + " run -q -- " + jmold() + " src/Good.java out.java >console.txt"));
  EXPECT_EQ("", read("console.txt"));
  EXPECT_EQ(1, sh(tag() + " run -q -- " + jmold() + " src/Bad.java out.java >console.txt"));
  EXPECT_EQ(message + UTF8_FAILED "\n", read("console.txt"));
  EXPECT_EQ(1, sh(tag() + " run -- " + jmold() + " src/Bad.java out.java >console.txt"));
  std::string console = read("console.txt");
  EXPECT_NE(std::string::npos, console.find(UTF8_INPUT "src/Bad.java\n")) << console;
  EXPECT_NE(std::string::npos, console.find("\n" + message + UTF8_FAILED "\n")) << console;
  // jmold's own bytes stay Shift-JIS.
  EXPECT_EQ(1, sh(jmold() + " src/Bad.java out.java >console.txt"));
  EXPECT_EQ(std::string::npos, read("console.txt").find("error:"));
}

// "--switches FILE" passes each line of the file as one switch, its bytes as they
// are: a Shift-JIS define reaches jmold as Shift-JIS, whatever the build's locale.
// A line that is no switch would be taken for a file name: nothing is run then.
TEST_F(TagToolTest, RunTakesSwitchesFromAFile) {
  write("src/A.java", "class A { String t = TITLE; }\r\n");
  // "-dTITLE="冒険"" in Shift-JIS, after a reserve and an empty line, with CR LF.
  write("sw.txt", "-r_\r\n\r\n-dTITLE=\"\x96\x60\x8C\xAF\"\r\n");
  EXPECT_EQ(0, sh(tag() + " run -q --switches sw.txt -- " + jmold() +
                  " src/A.java out.java >console.txt"));
  EXPECT_EQ("", read("console.txt"));
  EXPECT_EQ("\r\nclass A { String t = \"\x96\x60\x8C\xAF\"; }\r\n", read("out.java"));
  struct BadCase {
    const char* file;  // the switch file's bytes, or null for none
    const char* err;
  };
  const BadCase kBad[] = {
      {nullptr, "jmold-tag: cannot read switch file sw.txt\n"},
      {"-dA\nother.java\n", "jmold-tag: sw.txt:2: not a jmold switch\n"},
      {"-\n", "jmold-tag: sw.txt:1: not a jmold switch\n"},
      {"--x\n", "jmold-tag: sw.txt:1: not a jmold switch\n"},
  };
  for (const BadCase& c : kBad) {
    SCOPED_TRACE(c.err);
    fs::remove(fs::path(dir_) / "sw.txt");
    fs::remove(fs::path(dir_) / "out.java");
    if (c.file) write("sw.txt", c.file);
    EXPECT_EQ(1, sh(tag() + " run -q --switches sw.txt -- " + jmold() +
                    " src/A.java out.java >console.txt 2>err.txt"));
    EXPECT_EQ(c.err, read("err.txt"));
    EXPECT_EQ("", read("console.txt"));
    EXPECT_FALSE(fs::exists(fs::path(dir_) / "out.java"));
  }
}

// run's own switches come before the command in any order, with "--" or without;
// the switches of several files follow the command's name, the files in order.
TEST_F(TagToolTest, RunTakesItsOwnSwitchesInAnyOrder) {
  write("src/A.java", "class A { String t = TITLE; int n = N; }\r\n");
  write("title.txt", "-dTITLE=\"t\"\r\n");
  write("n.txt", "-dN=1\r\n");
  write("n2.txt", "-dN=2\r\n");
  struct OrderCase {
    const char* switches;  // between "run" and jmold
    bool quiet;
    const char* code;  // what A's line becomes
  };
  const OrderCase kOrders[] = {
      {"-q --switches title.txt --", true, "\"t\"; int n = N;"},
      {"-q --switches title.txt", true, "\"t\"; int n = N;"},
      {"--switches title.txt -q --", true, "\"t\"; int n = N;"},
      {"--switches title.txt -q", true, "\"t\"; int n = N;"},
      {"--switches title.txt --", false, "\"t\"; int n = N;"},
      {"--switches title.txt", false, "\"t\"; int n = N;"},
      {"-q --", true, "TITLE; int n = N;"},
      {"-q", true, "TITLE; int n = N;"},
      {"--", false, "TITLE; int n = N;"},
      {"", false, "TITLE; int n = N;"},
      {"--switches n.txt -q --switches title.txt --", true, "\"t\"; int n = 1;"},
      // The last definition of a name wins in jmold, so the order of files shows.
      {"--switches n.txt --switches n2.txt -q", true, "TITLE; int n = 2;"},
      {"-q --switches n2.txt --switches n.txt", true, "TITLE; int n = 1;"},
  };
  for (const OrderCase& c : kOrders) {
    SCOPED_TRACE(c.switches);
    fs::remove(fs::path(dir_) / "out.java");
    ASSERT_EQ(0, sh(tag() + " run " + c.switches + " " + jmold() +
                    " src/A.java out.java >console.txt 2>err.txt"))
        << read("err.txt");
    EXPECT_EQ(c.quiet, read("console.txt").empty()) << read("console.txt");
    EXPECT_EQ(std::string("\r\nclass A { String t = ") + c.code + " }\r\n", read("out.java"));
  }
}

// "variable A is already defined in method B()": the names javac prints are the
// generated ones, so trace puts the source names beside them. (Without the
// reserve_func both would be A, and A is left alone.)
TEST_F(TagToolTest, TraceNamesGeneratedNamesInJavacMessages) {
  if (!haveCommand("javac")) GTEST_SKIP() << "no javac";
  write("src/Main.java",
        "#pragma reserve _\r\n#pragma reserve_func A\r\nclass Main {\r\n\tvoid $show() {\r\n"
        "\t\tint @score = 1;\r\n\t\tint @score = 2;\r\n\t}\r\n}\r\n");
  convert("out/Main.java");
  EXPECT_EQ(1, sh(tag() + " trace out/Main.java out/Main.tag out/Main.map -- javac "
                          "-J-Duser.language=en -encoding Shift_JIS -d classes "
                          "out/Main.java 2>err.txt"));
  EXPECT_EQ(0u, read("err.txt").find("src/Main.java:6: error: variable A (score) is already "
                                     "defined in method B() (show)\n"))
      << read("err.txt");
}

TEST_F(TagToolTest, VersionNamesTheRelease) {
  EXPECT_EQ(0, sh(tag() + " --version >out.txt"));
  EXPECT_EQ("jmold-tag 0.10.5\n", read("out.txt"));
}

TEST_F(TagToolTest, UsageOnBadCommandLine) {
  const char* const kBad[] = {"",         "trace",         "trace a", "trace a b c d",
                              "trace a --", "trace a b --", "deps a",  "run",
                              "run --",     "run -q",       "run -q --", "run --switches",
                              "run -q --switches",
                              "frobnicate"};
  for (const char* args : kBad) {
    SCOPED_TRACE(args);
    EXPECT_EQ(1, sh(tag() + " " + args + " </dev/null >out.txt 2>err.txt"));
    EXPECT_NE(std::string::npos, read("err.txt").find("usage: jmold-tag trace")) << read("err.txt");
    EXPECT_EQ("", read("out.txt"));
  }
  EXPECT_EQ(0, sh(tag() + " --help >out.txt"));
  EXPECT_EQ(0u, read("out.txt").find("usage: jmold-tag trace"));
}

}  // namespace
