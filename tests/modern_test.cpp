// tests/modern_test.cpp: one small program per construct of current Java that the
// classic syntax converts wrongly (tests/modern/), converted with -j and with
// "#pragma modern" on its first line, compiled with javac and run: each must print
// what the program compiled unconverted prints.
#include <string>

#include "tests/support/ShellFixture.h"
#include "tests/support/TempDir.h"

namespace {

const char* const kPrograms[] = {
    "Annotations", "TypeUse",     "AnnotationType",    "EnumBodies", "Javadoc",
    "TextBlocks",  "DollarNames", "Backslash",         "Records",    "Sealed",
    "Lambdas",     "SwitchExpressions", "UnicodeEscapes",
};

class ModernProgramTest : public ShellFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  // Compiles dir/NAME.java into dir/classes and runs it; "" and its output in
  // dir/out.txt, or why not.
  std::string compileAndRun(const std::string& dir) const {
    std::string name = GetParam();
    std::string javac = "javac -encoding Shift_JIS -d " + dir + "/classes " + dir + "/" + name +
                        ".java >" + dir + "/javac.txt 2>&1";
    if (sh(javac) != 0) return "javac failed:\n" + read(dir + "/javac.txt");
    if (sh("java -cp " + dir + "/classes " + name + " >" + dir + "/out.txt 2>&1") != 0) {
      return "the program failed:\n" + read(dir + "/out.txt");
    }
    return "";
  }
  // Converts in/NAME.java (or in/in.java) with the switches into dir/NAME.java.
  int convert(const std::string& switches, const std::string& input, const std::string& dir) const {
    return sh("mkdir -p " + dir + " && " + shellQuote(JMOLD_BINARY) + " " + switches + " " + input +
              " " + dir + "/" + GetParam() + ".java >" + dir + "/console.txt");
  }
};

TEST_P(ModernProgramTest, PrintsWhatTheUnconvertedProgramPrints) {
  if (sh("command -v javac && command -v java") != 0) GTEST_SKIP() << "javac or java is not on PATH";
  std::string name = GetParam();
  std::string source = TempDir::readFile(std::string(JMOLD_SOURCE_DIR) + "/tests/modern/" + name + ".java");
  ASSERT_FALSE(source.empty());
  write("plain/" + name + ".java", source);
  ASSERT_EQ("", compileAndRun("plain"));
  std::string expected = read("plain/out.txt");

  ASSERT_EQ(0, convert("-j", "plain/" + name + ".java", "j")) << read("j/console.txt");
  EXPECT_EQ("", compileAndRun("j"));
  EXPECT_EQ(expected, read("j/out.txt"));

  write("in.java", "#pragma modern\r\n" + source);
  ASSERT_EQ(0, convert("", "in.java", "pragma")) << read("pragma/console.txt");
  EXPECT_EQ("", compileAndRun("pragma"));
  EXPECT_EQ(expected, read("pragma/out.txt"));
}

INSTANTIATE_TEST_SUITE_P(Construct, ModernProgramTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
