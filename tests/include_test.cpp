// tests/include_test.cpp: #include and enum blocks through the real binary, with real
// files in sub-folders: where included lines land and how they are tagged, name
// forms, definitions crossing files, the nesting limit, and enumeration constants.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

struct IncludeCase {
  const char* what;
  Files files;         // the first is the input file
  const char* output;  // lines joined by '|'
  std::string tags;    // tag file bytes
};

const char kMain[] = "src/Main.java";
// "ディレクトリ" in UTF-8, as folder names are on this platform.
const std::string kUtf8Dir =
    "\xE3\x83\x87\xE3\x82\xA3\xE3\x83\xAC\xE3\x82\xAF\xE3\x83\x88\xE3\x83\xAA";

std::string tags(const std::string& name, const char* numbers) {
  return RunTool::tags(name, numbers);
}

// Runs the first file with out.java and out.tag after writing all files.
void runFiles(RunTool* tool, const Files& files, std::vector<std::string> extra = {}) {
  for (const auto& f : files) ASSERT_TRUE(tool->write(f.first, f.second));
  extra.insert(extra.begin(), {files[0].first, "out.java", "out.tag"});
  tool->run(extra);
}

const IncludeCase kIncludeCases[] = {
    {"a, include, c",
     {{kMain, "a\r\n#include \"x.h\"\r\nc"}, {"src/x.h", "b"}},
     "|a||b||c",
     tags(kMain, "0 1") + tags("src/x.h", "0 1") + tags(kMain, "2 3")},
    {"angle brackets",
     {{kMain, "#include <sub.h>\r\nz"}, {"src/sub.h", "s"}},
     "||s||z",
     tags(kMain, "0") + tags("src/sub.h", "0 1") + tags(kMain, "1 2")},
    {"legacy ..\\lib\\x.h",
     {{"src/game/Main.java", "#include \"..\\lib\\x.h\""}, {"src/lib/x.h", "l"}},
     "||l|",
     tags("src/game/Main.java", "0") + tags("src/lib/x.h", "0 1") +
         tags("src/game/Main.java", "1")},
    {"legacy sub\\x.h",
     {{"src/game/Main.java", "#include \"sub\\x.h\""}, {"src/game/sub/x.h", "s"}},
     "||s|",
     tags("src/game/Main.java", "0") + tags("src/game/sub/x.h", "0 1") +
         tags("src/game/Main.java", "1")},
    {"../lib/x.h",
     {{"src/game/Main.java", "#include \"../lib/x.h\""}, {"src/lib/x.h", "l"}},
     "||l|",
     tags("src/game/Main.java", "0") + tags("src/lib/x.h", "0 1") +
         tags("src/game/Main.java", "1")},
    {"nested include resolves against its own folder",
     {{kMain, "#include \"inc/a.h\""}, {"src/inc/a.h", "#include \"b.h\""}, {"src/inc/b.h", "b"}},
     "|||b||",
     tags(kMain, "0") + tags("src/inc/a.h", "0") + tags("src/inc/b.h", "0 1") +
         tags("src/inc/a.h", "1") + tags(kMain, "1")},
    // A UTF-8 folder name passes byte for byte into the resolved path and the tags.
    {"UTF-8 folder",
     {{kUtf8Dir + "/Main.java", "#include \"a.h\""}, {kUtf8Dir + "/a.h", "u"}},
     "||u|",
     tags(kUtf8Dir + "/Main.java", "0") + tags(kUtf8Dir + "/a.h", "0 1") +
         tags(kUtf8Dir + "/Main.java", "1")},
    {"missing extension taken from the includer",
     {{kMain, "#include \"Util\""}, {"src/Util.java", "u"}},
     "||u|",
     tags(kMain, "0") + tags("src/Util.java", "0 1") + tags(kMain, "1")},
    {"text around the directive follows the included lines",
     {{kMain, "x #include \"x.h\" y"}, {"src/x.h", "b"}},
     "||b|x  y",
     tags(kMain, "0") + tags("src/x.h", "0 1") + tags(kMain, "1")},
    {"empty file adds one line",
     {{kMain, "#include \"e.h\""}, {"src/e.h", ""}},
     "||",
     tags(kMain, "0") + tags("src/e.h", "0") + tags(kMain, "1")},
    {"same file twice",
     {{kMain, "#include \"x.h\"\r\n#include \"x.h\""}, {"src/x.h", "b"}},
     "||b|||b|",
     tags(kMain, "0") + tags("src/x.h", "0 1") + tags(kMain, "1") + tags("src/x.h", "0 1") +
         tags(kMain, "2")},
    {"name runs on into the next line",
     {{kMain, "#include <x.h\r\nz"}, {"src/x.h", "b"}},
     "||b|z",
     tags(kMain, "0") + tags("src/x.h", "0 1") + tags(kMain, "2")},
    {"definitions cross both ways",
     {{kMain, "#define A 1\r\n#include \"x.h\"\r\nB"}, {"src/x.h", "A\r\n#define B 2"}},
     "||1|||2",
     tags(kMain, "0") + tags("src/x.h", "0 1 2") + tags(kMain, "2 3")},
    {"constants cross files",
     {{kMain, "#include \"x.h\"\r\nx = RED;"}, {"src/x.h", "enum { RED = 2 };"}},
     "||||x = 2;",
     tags(kMain, "0") + tags("src/x.h", "0 1") + tags(kMain, "1 2")},
    {"unclosed ifdef ends with its file",
     {{kMain, "#include \"x.h\"\r\nvisible"}, {"src/x.h", "#ifdef NOPE\r\nhidden"}},
     "||||visible",
     tags(kMain, "0") + tags("src/x.h", "0 2") + tags(kMain, "1 2")},
    {"include in inactive section not performed",
     {{kMain, "#ifdef NOPE\r\n#include \"nope.h\"\r\n#endif\r\nok"}},
     "||ok",
     tags(kMain, "0 3 4")},
};

TEST(Include, OutputAndTagLines) {
  for (const IncludeCase& c : kIncludeCases) {
    SCOPED_TRACE(c.what);
    RunTool tool;
    runFiles(&tool, c.files);
    EXPECT_EQ(0, tool.status());
    EXPECT_EQ(RunTool::started(c.files[0].first, "out.java") + RunTool::finished(),
              tool.maskedConsole());
    EXPECT_EQ(RunTool::lines(c.output), tool.read("out.java"));
    EXPECT_EQ(c.tags, tool.read("out.tag"));
  }
}

TEST(Include, AbsoluteName) {
  RunTool tool;
  ASSERT_TRUE(tool.write("lib/abs.h", "q"));
  std::string abs = tool.path("lib/abs.h");
  runFiles(&tool, {{kMain, "#include \"" + abs + "\""}});
  EXPECT_EQ(0, tool.status());
  EXPECT_EQ(tags(kMain, "0") + tags(abs, "0 1") + tags(kMain, "1"), tool.read("out.tag"));
}

struct IncludeFailCase {
  const char* what;
  Files files;
  const char* message;  // an include message, formatted as below
  const char* file;     // the including file
  int line;
  const char* name;  // the name as written
};

const IncludeFailCase kIncludeFailCases[] = {
    {"missing file",
     {{kMain, "a\r\n#include \"nope.h\""}},
     Messages::kMsgIncludeOpen,
     kMain,
     2,
     "nope.h"},
    {"missing file in angle brackets",
     {{kMain, "#include <nope.h>"}},
     Messages::kMsgIncludeOpen,
     kMain,
     1,
     "nope.h"},
    {"missing file inside an included file",
     {{kMain, "#include \"inc/a.h\""}, {"src/inc/a.h", "x\r\n#include \"gone.h\""}},
     Messages::kMsgIncludeOpen,
     "src/inc/a.h",
     2,
     "gone.h"},
    {"unquoted name loses its first and last code",
     {{kMain, "#include sub.h"}},
     Messages::kMsgIncludeOpen,
     kMain,
     1,
     "u"},
    {"line of a name that ran on",
     {{kMain, "#include <nope.h\r\nz"}},
     Messages::kMsgIncludeOpen,
     kMain,
     2,
     "nope.h"},
    {"file that includes itself",
     {{kMain, "#include \"Main.java\""}},
     Messages::kMsgIncludeDepth,
     kMain,
     1,
     "Main.java"},
    // No blank after the word: the literal is dropped and the empty name is the
    // includer itself.
    {"include without a blank",
     {{kMain, "#include\"x.h\""}, {"src/x.h", "b"}},
     Messages::kMsgIncludeDepth,
     kMain,
     1,
     ""},
};

TEST(Include, FailuresStopTheRun) {
  for (const IncludeFailCase& c : kIncludeFailCases) {
    SCOPED_TRACE(c.what);
    RunTool tool;
    runFiles(&tool, c.files);
    EXPECT_EQ(1, tool.status());
    EXPECT_EQ(RunTool::started(kMain, "out.java") +
                  RunTool::format(c.message, c.file, c.line, c.name) + Messages::kMsgConvertFailed,
              tool.console());
    EXPECT_EQ("src", tool.listing());  // nothing saved
  }
}

// An output naming a file the source includes, under any spelling, would replace a
// hand-written header with status 0: refused once the conversion knows its
// includes, before anything is saved. A header the run includes through a link is
// the file the link names.
TEST(Include, OutputOverIncludedFileIsRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  const Case kCases[] = {
      {{kMain, "src/lib/Util.java"}, "src/lib/Util.java"},
      {{kMain, "o.java", "./src/lib/Util.java"}, "./src/lib/Util.java"},
      {{kMain, "o.java", "o.tag", "src/deep/../lib/Util.java"}, "src/deep/../lib/Util.java"},
      {{kMain, "o.java", "o.tag", "src/inc/k.h"}, "src/inc/k.h"},
      {{kMain, "src/hard.h", "o.tag"}, "src/hard.h"},
      {{kMain, "o.java", "src/soft.h"}, "src/soft.h"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.named);
    RunTool tool;
    ASSERT_TRUE(tool.write(kMain, "#include \"lib/Util.java\"\r\n#include \"inc/link.h\"\r\n"));
    ASSERT_TRUE(tool.write("src/lib/Util.java", "util"));
    ASSERT_TRUE(tool.write("src/inc/k.h", "k"));
    ASSERT_TRUE(tool.makeFolder("src/deep"));
    ASSERT_EQ(0, symlink("k.h", tool.path("src/inc/link.h").c_str()));
    ASSERT_EQ(0, link(tool.path("src/lib/Util.java").c_str(), tool.path("src/hard.h").c_str()));
    ASSERT_EQ(0, symlink("inc/k.h", tool.path("src/soft.h").c_str()));
    EXPECT_EQ(1, tool.run(c.args));
    EXPECT_EQ(RunTool::started(kMain, c.args[1]) + RunTool::format(Messages::kMsgSameAsInput, c.named),
              tool.console());
    EXPECT_EQ("util", tool.read("src/lib/Util.java"));
    EXPECT_EQ("k", tool.read("src/inc/k.h"));
    EXPECT_EQ("src", tool.listing());
    EXPECT_EQ("Main.java|deep|hard.h|inc|lib|soft.h", tool.listing("src"));
  }
}

// Main.java includes d1.h, each dK.h includes the next, up to d<last>.h, which
// holds x.
void writeChain(RunTool* tool, int last) {
  ASSERT_TRUE(tool->write("Main.java", "#include \"d1.h\""));
  for (int k = 1; k < last; ++k) {
    std::string next = "d" + std::to_string(k + 1) + ".h";
    ASSERT_TRUE(tool->write("d" + std::to_string(k) + ".h", "#include \"" + next + "\""));
  }
  ASSERT_TRUE(tool->write("d" + std::to_string(last) + ".h", "x"));
}

TEST(Include, TwoHundredLevelsWork) {
  RunTool tool;
  writeChain(&tool, 200);
  EXPECT_EQ(0, tool.run({"Main.java", "out.java", "out.tag"}));
  // Every file opens with an empty line; d200.h adds x; every file's end
  // completes one more empty line, innermost first.
  std::string output = "\r\n", tagText = tags("Main.java", "0");
  for (int k = 1; k <= 200; ++k) {
    output += "\r\n";
    tagText += tags("d" + std::to_string(k) + ".h", "0");
  }
  output += "x\r\n";
  for (int k = 200; k >= 1; --k) {
    if (k < 200) output += "\r\n";
    tagText += tags("d" + std::to_string(k) + ".h", "1");
  }
  output += "\r\n";
  tagText += tags("Main.java", "1");
  EXPECT_EQ(output, tool.read("out.java"));
  EXPECT_EQ(tagText, tool.read("out.tag"));
}

TEST(Include, LevelTwoHundredOneRefused) {
  // d201.h is never written: the depth is tested before the file is loaded.
  RunTool tool;
  writeChain(&tool, 200);
  ASSERT_TRUE(tool.write("d200.h", "#include \"d201.h\""));
  EXPECT_EQ(1, tool.run({"Main.java", "out.java", "out.tag"}));
  EXPECT_EQ(RunTool::started("Main.java", "out.java") +
                RunTool::format(Messages::kMsgIncludeDepth, "d200.h", 1, "d201.h") +
                Messages::kMsgConvertFailed,
            tool.console());
  EXPECT_EQ(RunTool::kNoFile, tool.read("out.java"));
}

TEST(Include, GuardStopsSelfInclusion) {
  RunTool tool;
  runFiles(&tool,
           {{"Main.java", "#ifndef G\r\n#define G\r\n#include \"Main.java\"\r\n#endif\r\nx"}});
  EXPECT_EQ(0, tool.status());
  EXPECT_EQ(RunTool::lines("||||x|||x"), tool.read("out.java"));
  EXPECT_EQ(tags("Main.java", "0 1 0 4 5 3 4 5"), tool.read("out.tag"));
}

struct EnumCase {
  std::vector<std::string> defines;
  const char* source;
  const char* output;  // lines joined by '|'
};

const EnumCase kEnumCases[] = {
    {{}, "enum { A, B, C }; x = C;", "| x = 2;"},
    {{}, "enum { A = 5, B, C = 0x10, D }; A B C D", "| 5 6 16 17"},
    {{}, "enum Color { RED, GREEN }; RED GREEN", "| 0 1"},
    {{}, "enum { A } x; A x", "| 0 x"},  // tokens between } and ; are dropped
    {{}, "#define BASE 10\r\nenum { A = BASE, B }; enum { C = A }; A B C", "|  10 11 10"},
    {{}, "enum { A = -1 }; A", "| 1"},  // the minus sign is dropped
    {{}, "enum { A = 1 + 2 }; A", "| 12"},
    {{}, "enum { A, B, }; A B", "| 0 1"},
    {{}, "enum {\r\n#ifdef X\r\nA,\r\n#endif\r\nB }; A B", "| A 0"},
    {{"-dX"}, "enum {\r\n#ifdef X\r\nA,\r\n#endif\r\nB }; A B", "| 0 1"},
    {{}, "#define NEG -3\r\nenum { A = NEG, B }; A B", "| -3 -2"},
    {{}, "enum { A = 2147483647, B }; B", "| -2147483648"},
    {{}, "#define RED 9\r\nenum { RED = 2 }; RED", "| 2"},   // the constant hides the macro
    {{}, "#define A 7\r\nenum { A = 1, B = A }; B", "| 7"},  // in a value the macro comes first
    {{}, "enum E { X } class C { int a; } b", "| } b"},      // no ; after } swallows
    {{}, "enum { A,\r\n#define Q\r\n, R }; Q R", "| 1 2"},   // #define in a block is not run
};

TEST(Include, EnumConstants) {
  for (const EnumCase& c : kEnumCases) {
    SCOPED_TRACE(c.source);
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", c.source));
    std::vector<std::string> args = c.defines;
    args.push_back("in.java");
    args.push_back("out.java");
    EXPECT_EQ(0, tool.run(args));
    EXPECT_EQ(RunTool::lines(c.output), tool.read("out.java"));
  }
}

TEST(Include, EnumWithoutBraceOrEndFails) {
  const std::pair<const char*, int> cases[] = {
      {"enum", 1},
      {"enum x\r\ny", 2},
      {"x\r\nenum { A, B", 2},
      {"enum { A }", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    RunTool tool;
    ASSERT_TRUE(tool.write("in.java", c.first));
    EXPECT_EQ(1, tool.run({"in.java", "out.java"}));
    EXPECT_EQ(RunTool::started("in.java", "out.java") +
                  RunTool::format(Messages::kMsgBadEnum, "in.java", c.second) +
                  Messages::kMsgConvertFailed,
              tool.console());
    EXPECT_EQ("in.java", tool.listing());
  }
}

}  // namespace

// Where the inclusion number n happens when every file f<k>.h below the depth
// includes f<k+1>.h on its lines 1 and 2 (Main.java being f0): "file:line:name".
std::string nthInclusion(int depth, long n) {
  long count = 0;
  std::string where;
  // Depth first, in line order, as the files are converted.
  auto visit = [&](auto&& self, int k) -> bool {
    if (k == depth) return false;
    for (int line = 1; line <= 2; ++line) {
      std::string file = k == 0 ? "Main.java" : "f" + std::to_string(k) + ".h";
      if (++count == n) {
        where = file + ":" + std::to_string(line) + ":f" + std::to_string(k + 1) + ".h";
        return true;
      }
      if (self(self, k + 1)) return true;
    }
    return false;
  };
  visit(visit, 0);
  return where;
}

// 41 small files, each including the next twice, are 2^41 - 2 inclusions within
// the nesting limit: the 100,001st inclusion of the run is refused.
TEST(Include, InclusionCountIsLimited) {
  RunTool tool;
  const int depth = 41;
  for (int k = 0; k < depth; ++k) {
    std::string next = "#include \"f" + std::to_string(k + 1) + ".h\"";
    std::string name = k == 0 ? "Main.java" : "f" + std::to_string(k) + ".h";
    ASSERT_TRUE(tool.write(name, next + "\r\n" + next + "\r\n"));
  }
  ASSERT_TRUE(tool.write("f41.h", "x\r\n"));
  EXPECT_EQ(1, tool.run({"Main.java", "out.java", "out.tag"}));
  std::string where = nthInclusion(depth, 100001);
  size_t a = where.find(':'), b = where.rfind(':');
  EXPECT_EQ(RunTool::started("Main.java", "out.java") +
                RunTool::format(Messages::kMsgIncludeCount, where.substr(0, a).c_str(),
                                std::stoi(where.substr(a + 1, b - a - 1)),
                                where.substr(b + 1).c_str()) +
                Messages::kMsgConvertFailed,
            tool.console());
  EXPECT_EQ(RunTool::kNoFile, tool.read("out.java"));
}
