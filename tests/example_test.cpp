// tests/example_test.cpp: converts the bundled Java example (examples/src) with the
// built jmold, with and without -dDEBUG, checks its map and tag files, then compiles
// the result with javac and compares what the program prints with the expected text.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/Messages.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kExampleDir = std::string(JMOLD_SOURCE_DIR) + "/examples";

// The driver's closing line after a good run.
const std::string kFinished = Messages::kMsgDone;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits CR LF text into lines; the CR LF after the last line gives no extra line.
std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string shellQuote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command; gives its exit status, or -1 when it did not exit normally.
int runShell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveJdk() {
  return runShell("command -v javac >/dev/null 2>&1 && command -v java >/dev/null 2>&1") == 0;
}

struct ExampleCase {
  const char* name;      // names the ctest entry
  const char* defines;   // extra jmold switches
  const char* expected;  // what the program prints, UTF-8, below examples/
};

// Shown in test listings instead of the raw bytes of the struct.
void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }

const ExampleCase kCases[] = {
    {"Plain", "", "expected_output.txt"},
    {"Debug", "-dDEBUG", "expected_output_debug.txt"},
};

class ExampleTest : public ::testing::TestWithParam<ExampleCase> {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  std::string path(const char* name) const { return dir_ + "/" + name; }

  // Converts from inside examples/ with the relative name the README shows, so the
  // tag file names the sources as src/..., independent of where the tree lives.
  int convert() const {
    std::string command = "cd " + shellQuote(kExampleDir) + " && " + shellQuote(JMOLD_BINARY) +
                          " " + GetParam().defines + " src/Main.java " +
                          shellQuote(path("Main.java")) + " " + shellQuote(path("Main.tag")) +
                          " " + shellQuote(path("Main.map")) + " >" +
                          shellQuote(path("console.txt")) + " 2>&1";
    return runShell(command);
  }

  // Compiles the converted Main.java into dir/<classes>; "" on success, else javac's words.
  std::string compile(const std::string& release, const char* classes) const {
    std::string command = "javac -encoding Shift_JIS " + release + " -d " +
                          shellQuote(path(classes)) + " " + shellQuote(path("Main.java")) +
                          " >" + shellQuote(path("javac.txt")) + " 2>&1";
    if (runShell(command) == 0) return "";
    return "javac " + release + " failed:\n" + readFile(path("javac.txt"));
  }

  TempDir folder_;
  const std::string dir_ = folder_.path();
};

TEST_P(ExampleTest, ConvertsAndMapsEveryMarkedName) {
  ASSERT_EQ(0, convert()) << readFile(path("console.txt"));
  std::string console = readFile(path("console.txt"));
  std::string tail = kFinished.size() <= console.size()
                         ? console.substr(console.size() - kFinished.size())
                         : console;
  EXPECT_EQ(kFinished, tail);
  // Functions and variables are renamed in order of first use (dice.h and world.h come
  // in before the rest of Main.java); with _ reserved the names start at A. DEBUG only
  // adds uses of names met before, so both variants give the same map.
  EXPECT_EQ(readFile(kExampleDir + "/expected_map.txt"), readFile(path("Main.map")));
}

TEST_P(ExampleTest, TagLinesNameEveryIncludedFile) {
  ASSERT_EQ(0, convert()) << readFile(path("console.txt"));
  std::vector<std::string> tags = crlfLines(readFile(path("Main.tag")));
  std::vector<std::string> out = crlfLines(readFile(path("Main.java")));
  ASSERT_EQ(out.size(), tags.size());

  // Includes are resolved against the including file; inc\world.h and ..\lib\dice.h
  // are legacy names whose backslashes separate components too.
  std::string files;
  for (const std::string& tag : tags) {
    std::string name = tag.substr(0, tag.rfind('\t'));
    if (files.find("|" + name + "|") == std::string::npos) files += "|" + name + "|";
  }
  EXPECT_EQ("|src/Main.java||src/inc/const.h||src/inc/world.h||src/lib/dice.h|", files);

  // A line that reaches the output unchanged is tagged with its own file and line.
  struct Needle {
    const char* file;  // below examples/
    const char* text;  // Shift-JIS bytes found on exactly one source line
  };
  const Needle kNeedles[] = {
      {"src/inc/world.h", "\"\x91\xE5\x8D\x4C\x8A\xD4\","},  // "大広間",
      {"src/lib/dice.h", "1103515245L"},
      {"src/Main.java", "\"\x82\xBB\x82\xCC\x96\xBD\x97\xDF\x82\xCD"},  // "その命令は
  };
  for (const Needle& n : kNeedles) {
    SCOPED_TRACE(n.file);
    std::vector<std::string> source = crlfLines(readFile(kExampleDir + "/" + n.file));
    size_t srcLine = 0;
    while (srcLine < source.size() && source[srcLine].find(n.text) == std::string::npos) ++srcLine;
    ASSERT_LT(srcLine, source.size());
    size_t outLine = 0;
    while (outLine < out.size() && out[outLine].find(n.text) == std::string::npos) ++outLine;
    ASSERT_LT(outLine, out.size());
    EXPECT_EQ(std::string(n.file) + "\t:" + std::to_string(srcLine + 1), tags[outLine]);
  }
}

TEST_P(ExampleTest, CompiledProgramPrintsExpectedText) {
  ASSERT_EQ(0, convert()) << readFile(path("console.txt"));
  if (!haveJdk()) GTEST_SKIP() << "javac or java is not on PATH; the example was not compiled";

  std::string failed = compile("--release 8", "classes");
  ASSERT_EQ("", failed);
  std::string run = "java -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 -cp " +
                    shellQuote(path("classes")) + " Main >" + shellQuote(path("run.txt")) +
                    " 2>&1";
  ASSERT_EQ(0, runShell(run)) << readFile(path("run.txt"));
  EXPECT_EQ(readFile(kExampleDir + "/" + GetParam().expected), readFile(path("run.txt")));

  // From Java 9 on _ is a keyword: the reserve pragma keeps it out of the output.
  EXPECT_EQ("", compile("", "classes-current"));
}

INSTANTIATE_TEST_SUITE_P(Example, ExampleTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
