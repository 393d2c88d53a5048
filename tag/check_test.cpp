// tag/check_test.cpp: "jmold-tag check" through the binary: one source per warning
// with the exact line it prints, what gives none, the warnings of included files,
// the statuses, and no warning on the bundled examples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

// Shared by the words that get no advice of their own. The texts for #if, #elif and #undef differ,
// as they point to the directives jmold has, and are written out in their cases.
const std::string kNotDirective =
    " is not a jmold directive: the token after it is dropped and the rest of its line is read as text";
const std::string kModernComment = "; -j ends a comment at the first */";

// The switches go on the command line before T.java. Empty warnings mean that the source must pass
// in silence, which guards against a check that warns too much.
struct CheckCase {
  const char* what;
  std::vector<std::string> switches;
  std::string source;    // T.java, bytes
  std::string warnings;  // what check prints, "T.java:" left out of each line
};

const CheckCase kCases[] = {
    // Directives jmold does not have: the C words wherever a "#" stands, any other
    // word at the start of a line.
    {"#if", {}, "#if DEBUG\n",
     "1: warning: #if is not a jmold directive: it is ignored and the rest of its line is read as "
     "text (jmold has #ifdef, #ifndef and #else)\n"},
    {"#elif", {}, "a #elif B\n",
     "1: warning: #elif is not a jmold directive: it is ignored and the rest of its line is read as "
     "text (jmold has #ifdef, #ifndef and #else)\n"},
    {"#undef", {}, "#undef X\n",
     "1: warning: #undef is not a jmold directive: the token after it is dropped and the rest of its "
     "line is read as text (did you mean #undefine?)\n"},
    {"#error", {}, "#error stop\n", "1: warning: #error" + kNotDirective + "\n"},
    {"#warning", {}, "\n#warning soon\n", "2: warning: #warning" + kNotDirective + "\n"},
    {"#line", {}, "#line 10\n", "1: warning: #line" + kNotDirective + "\n"},
    {"#import", {}, "#import <x>\n", "1: warning: #import" + kNotDirective + "\n"},
    {"another word first on its line", {}, " \t#other x\n", "1: warning: #other" + kNotDirective + "\n"},
    {"another word after text", {}, "a #other x\n", ""},
    // Sections.
    {"#ifdef open at the end", {}, "#ifdef A\nx\n",
     "1: warning: #ifdef A is not closed before the end of the file\n"},
    {"#ifndef open at the end", {}, "#ifdef A\n#endif\n#ifndef B\n",
     "3: warning: #ifndef B is not closed before the end of the file\n"},
    {"#else without #ifdef", {}, "x\n#else\n", "2: warning: #else without an #ifdef or #ifndef before it\n"},
    {"#endif without #ifdef", {}, "#endif\n", "1: warning: #endif without an #ifdef or #ifndef before it\n"},
    // Comments and literals open at the end.
    {"comment open at the end", {}, "a\n/* b\nc\n",
     "2: warning: this comment is not closed before the end of the file\n"},
    {"literal open at the end", {}, "s = \"abc\n", "1: warning: this literal is not closed before the end of the file\n"},
    // A macro defined again.
    {"#define again", {}, "#define A 1\n#define A 2\n",
     "2: warning: macro A is defined again with another value, with no #undefine since it was defined\n"},
    {"#define again after -d", {"-dA=1"}, "#define A(x) x\n",
     "1: warning: macro A is defined again with another value, with no #undefine since it was defined\n"},
    {"#define again alike, or after #undefine", {}, "#define A 1\n#define A 1\n#undefine A\n#define A 2\n", ""},
    // What -j reads otherwise.
    {"annotation", {}, "@Override void f() {}\n",
     "1: warning: @Override is read as a rename marker and a name, which is replaced by a generated name; "
     "-j keeps annotations\n"},
    {"@interface", {}, "@interface A {}\n",
     "1: warning: @interface is read as a rename marker and a name, which is replaced by a generated "
     "name; -j keeps annotations\n"},
    {"annotation with arguments", {}, "@test(1) void f() {}\n",
     "1: warning: @test is read as a rename marker and a name, which is replaced by a generated name; "
     "-j keeps annotations\n"},
    {"qualified annotation", {}, "@java.io.Serial long v;\n",
     "1: warning: @java is read as a rename marker and a name, which is replaced by a generated name; "
     "-j keeps annotations\n"},
    {"rename markers", {}, "@score = @dice.$next(6) + @a.b;\n", ""},
    {"Java enum", {}, "enum Color { RED, GREEN };\n",
     "1: warning: enum Color is read as a block of constants: it and the text up to the next ';' become "
     "numbers and leave the output; -j keeps Java enums\n"},
    {"enum block", {}, "enum { A, B };\n", ""},
    {"quote in a comment", {}, "/* it's */\nint x; /* ' */\n",
     "1: warning: a quote inside this comment opens a literal that holds its */, so the comment goes on "
     "past it" + kModernComment + "\n"},
    {"quote in a comment that hides nothing", {}, "/* 'a' */ x;\n", ""},
    {"// in a comment", {}, "a /* b // */ c\n*/ d\n",
     "1: warning: // inside this comment hides the */ after it on the line, so the comment goes on past "
     "it" + kModernComment + "\n"},
    {"/* in a comment", {}, "a /* b /* */ c */ d\n",
     "1: warning: /* inside this comment opens a nested comment, which needs a */ of its own" +
         kModernComment + "\n"},
    {"$ inside a name", {}, "int my$count; a $b;\n",
     "1: warning: the $ in my$count marks the name after it for renaming; -j keeps a $ inside a name\n"},
    {"$ inside a name in a comment", {}, "/** $todo$ */ x;\n", ""},
    {"literal ending in \\\\", {}, "s = \"C:\\\\\"; // \"\n",
     "1: warning: this literal ends in \\\\ before its quote, which then counts as escaped, so the "
     "literal goes on past it; -j ends it there\n"},
    {"text block with an odd quote", {}, "t = \"\"\"\n  \"odd // x\n  \"\"\"; // \"\n",
     "1: warning: this text block is read as ordinary literals, and what stands between their quotes "
     "as code; -j reads text blocks\n"},
    {"text block the classic syntax reads alike", {}, "t = \"\"\"\n  plain\n  \"\"\";\n", ""},
    {"all of them kept with -j", {"-j"},
     "@Override @java.io.Serial enum E { A }\n/* it's */ int my$count = '\\\\';\nt = \"\"\"\n\"x\n\"\"\";\n", ""},
    // Sources not in Shift-JIS.
    {"UTF-8", {}, "// \xC3\xA9t\xC3\xA9\n", "1: warning: the file reads as UTF-8, not as Shift-JIS\n"},
    {"a byte decoding drops", {}, "a\r\nb\x80\n", "2: warning: byte 0x80 is no Shift-JIS character\n"},
    {"a lead byte without its trail", {}, "a\r\r\x81 x\n",
     "3: warning: byte 0x81 before 0x20 is no Shift-JIS character\n"},
    {"Shift-JIS", {}, "// \x93\xFA\x96\x7B\x8C\xEA \xB6\xC5\n", ""},
};

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { tool_.setProgram(JMOLD_TAG_BINARY); }
  // Takes the arguments by value so that it can put the subcommand in front without touching the
  // caller's list. The result is the exit status of the program; console() and errors() then give
  // what that run printed.
  int check(std::vector<std::string> args) {
    args.insert(args.begin(), "check");
    return tool_.run(args);
  }
  RunTool tool_;
};

TEST_F(CheckTest, OneLinePerWarning) {
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case writes its source over the one before, under the same name, so the expected lines
    // can all start with "T.java:".
    ASSERT_TRUE(tool_.write("T.java", c.source));
    std::vector<std::string> args = c.switches;
    args.push_back("T.java");
    // Warnings alone leave the status at 0; only --error, tested in Statuses, turns them into a
    // failure.
    EXPECT_EQ(0, check(args));
    std::string expected;
    // Puts the file name before each line: "2: warning: x\n" becomes "T.java:2: warning: x\n".
    // Every line in a case has to end in '\n'. Otherwise lf is npos, lf + 1 wraps to 0 and the
    // loop starts over without end.
    for (size_t from = 0; from < c.warnings.size();) {
      size_t lf = c.warnings.find('\n', from);
      expected += "T.java:" + c.warnings.substr(from, lf + 1 - from);
      from = lf + 1;
    }
    // Compares the whole output, so an extra warning fails the case just as a missing one does.
    // Warnings belong to the console text, and the error text has to stay empty.
    EXPECT_EQ(expected, tool_.console());
    EXPECT_EQ("", tool_.errors());
  }
}

// A warning names the file it is in, an included one too, and a file included
// twice gives it once.
TEST_F(CheckTest, IncludedFilesAreCheckedAsTheyAreIncluded) {
  ASSERT_TRUE(tool_.write("src/Main.java", "#include \"inc/h.h\"\n#include \"inc/h.h\"\nx\n"));
  ASSERT_TRUE(tool_.write("src/inc/h.h", "#ifdef X\n"));
  ASSERT_TRUE(tool_.write("src/B.java", "#include \"inc/h.h\"\n"));
  // The header is included three times in this run, twice by Main.java and once by B.java, yet is
  // reported once: the repeats are dropped across sources too. The name printed is built from the
  // folder of the including source, src/, and not copied from the #include line.
  EXPECT_EQ(0, check({"src/Main.java", "src/B.java"}));
  EXPECT_EQ("src/inc/h.h:1: warning: #ifdef X is not closed before the end of the file\n", tool_.console());
}

// Status 0 stands for a finished check, 1 for a source that fails or for a warning under --error,
// and 2 for a command line that cannot be used.
TEST_F(CheckTest, Statuses) {
  ASSERT_TRUE(tool_.write("warn.java", "#if X\n"));
  ASSERT_TRUE(tool_.write("clean.java", "class A {}\n"));
  ASSERT_TRUE(tool_.write("broken.java", "x enum"));
  EXPECT_EQ(0, check({"warn.java"}));
  // The source without warnings comes first, so a status taken from the first source alone would
  // not pass here.
  EXPECT_EQ(1, check({"--error", "clean.java", "warn.java"}));
  EXPECT_EQ(0, check({"--error", "clean.java"}));
  // console() holds the output of the last run only: the warnings about warn.java from the runs
  // before are gone.
  EXPECT_EQ("", tool_.console());
  // A source that does not convert fails, with the engine's message.
  EXPECT_EQ(1, check({"broken.java"}));
  // The engine's message is part of the console text, unlike the one for an unreadable source
  // below, which is in errors(). Only its beginning is looked for, so the rest may change.
  EXPECT_NE(std::string::npos, tool_.console().find("broken.java:1: error: enum"));
  EXPECT_EQ(1, check({"missing.java"}));
  EXPECT_EQ("jmold-tag: cannot read missing.java\n", tool_.errors());
  // A bad command line.
  const std::string kUsage =
      "usage: jmold-tag check [-j] [-dNAME[=VAL]]... [-rNAME]... [--switches FILE] [--error] SOURCE...\n";
  EXPECT_EQ(2, check({}));
  EXPECT_EQ("jmold-tag: check: no SOURCE\n" + kUsage, tool_.errors());
  // clean.java is a usable source, which leaves the unknown option as the sole reason for status
  // 2.
  EXPECT_EQ(2, check({"-x", "clean.java"}));
  EXPECT_EQ("jmold-tag: check: unknown option -x\n" + kUsage, tool_.errors());
  // The switches of a switch file, -j among them.
  ASSERT_TRUE(tool_.write("sw.txt", "-j\n"));
  // This source warns in the classic syntax and not with -j. The change from status 1 to 0 between
  // the next two runs therefore shows that the -j in sw.txt was obeyed.
  ASSERT_TRUE(tool_.write("at.java", "@Override void f() {}\n"));
  EXPECT_EQ(1, check({"--error", "at.java"}));
  EXPECT_EQ(0, check({"--error", "--switches", "sw.txt", "at.java"}));
}

TEST_F(CheckTest, NoWarningOnTheBundledExamples) {
  const std::string examples = std::string(JMOLD_SOURCE_DIR) + "/examples/";
  for (const char* define : {"-dX", "-dDEBUG"}) {
    SCOPED_TRACE(define);
    // With --error a single warning in any of the four sources gives status 1, so the status and
    // the empty output below check the same thing twice.
    EXPECT_EQ(0, check({"--error", define, examples + "src/Main.java", examples + "program/Main.java",
                        examples + "program/Util.java", examples + "program/Counter.java"}));
    // Joins both outputs so that a failure prints whatever the tool said, wherever it said it.
    EXPECT_EQ("", tool_.console() + tool_.errors());
  }
}

}  // namespace
