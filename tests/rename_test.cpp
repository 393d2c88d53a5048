// tests/rename_test.cpp: rename markers, reserve pragmas and the map file through the
// real binary: output and tag lines of marked names and the map's exact bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunTool.h"

namespace {

struct MapRun {
  RunTool tool;
  int status;
  explicit MapRun(const std::string& source) {
    tool.write("Main.java", source);
    status = tool.run({"Main.java", "out.java", "out.tag", "out.map"});
  }
};

TEST(RenameMap, GameExampleWritesEightLines) {
  MapRun run(
      "class Game {\r\n"
      "  int $score;\r\n"
      "  void $drawAll(Graphics g) { $score = 0; }\r\n"
      "  void $init() { }\r\n"
      "}\r\n");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(RunTool::started("Main.java", "out.java") + RunTool::finished(),
            run.tool.maskedConsole());
  EXPECT_EQ(RunTool::mapFile("2\n\tdrawAll -> _\n\tinit    -> A\n", "1\n\tscore -> _\n"),
            run.tool.read("out.map"));
  EXPECT_EQ(RunTool::lines("|class Game {|  int _;|  void _(Graphics g) { _ = 0; }|"
                           "  void A() { }|}"),
            run.tool.read("out.java"));
}

// Each row: a source and its map lists (count and lines).
struct MapCase {
  const char* what;
  std::string source;
  std::string functions;
  std::string variables;
};

const MapCase kMapCases[] = {
    {"no markers: five lines", "a = b;", "0\n", "0\n"},
    {"one entry has no filler", "$x;", "0\n", "1\n\tx -> _\n"},
    // 名前 is four bytes: "->" aligns by bytes; ab sorts first by code.
    {"double-byte name aligns by bytes", "$\x96\xBC\x91O = $ab;", "0\n",
     "2\n\tab   -> A\n\t\x96\xBC\x91O -> _\n"},
    {"same name in both lists", "$f(); $f = 1;", "1\n\tf -> _\n", "1\n\tf -> _\n"},
    {"code order, not order met", "$b; $a1; $_x; $B;", "0\n",
     "4\n\tB  -> C\n\t_x -> B\n\ta1 -> A\n\tb  -> _\n"},
    {"marker in inactive section makes no entry", "#ifdef X\r\n$a;\r\n#endif\r\n$b;", "0\n",
     "1\n\tb -> _\n"},
    {"long name written whole, filler from full length", "$" + std::string(1500, 'a') + "; $b;",
     "0\n", "2\n\t" + std::string(1500, 'a') + " -> _\n\tb " + std::string(1499, ' ') + "-> A\n"},
};

TEST(RenameMap, ListsInCodeOrderAligned) {
  for (const MapCase& c : kMapCases) {
    SCOPED_TRACE(c.what);
    MapRun run(c.source);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(RunTool::mapFile(c.functions, c.variables), run.tool.read("out.map"));
  }
}

TEST(RenameMap, ExistingMapReplaced) {
  RunTool tool;
  ASSERT_TRUE(tool.write("Main.java", "$x;"));
  ASSERT_TRUE(tool.write("out.map", std::string(5000, '#') + "\n"));
  EXPECT_EQ(0, tool.run({"Main.java", "out.java", "out.tag", "out.map"}));
  EXPECT_EQ(RunTool::mapFile("0\n", "1\n\tx -> _\n"), tool.read("out.map"));
}

// Each row: a source and its converted output, with its tag numbers.
struct MarkerCase {
  const char* source;
  const char* output;  // lines joined by '|'
  const char* tags;
};

// Converts the case's source in a fresh folder and compares output and tag lines.
void expectConverted(const MarkerCase& c) {
  SCOPED_TRACE(c.source);
  RunTool tool;
  ASSERT_TRUE(tool.write("in.java", c.source));
  EXPECT_EQ(0, tool.run({"in.java", "out.java", "out.tag"}));
  EXPECT_EQ(RunTool::lines(c.output), tool.read("out.java"));
  EXPECT_EQ(RunTool::tags("in.java", c.tags), tool.read("out.tag"));
}

const MarkerCase kMarkerCases[] = {
    {"$score = 0;", "|_ = 0;", "0 1"},
    {"$draw(g); $draw (h);", "|_(g); _ (h);", "0 1"},
    {"$a=$b;", "|_=A;", "0 1"},
    {"$a $b", "|_ $b", "0 1"},  // the second $ is the following token: b stays
    {"$ x;", "|_;", "0 1"},
    {"@Override void f()", "|_ void f()", "0 1"},
    {"$f(); $v; $f = $v;", "|_(); _; A = _;", "0 1"},  // two name spaces
    {"$$x", "|_x", "0 1"},                             // the second marker is the name
    {"x = $\r\ny;", "|x = _;", "0 2"},                 // line break dropped with the marker
    {"$run\r\n(1);\r\nz", "|_|(1);|z", "0 1 2 3"},     // ( on the next line: a function
    {"$v\r\n\r\n= 1;", "|_||= 1;", "0 2 2 3"},         // both breaks emitted at "="
    {"x $", "|x ", "0 1"},                             // no name before the end
    {"y = $v", "|y = _", "0 1"},                       // end of input after the name
    {"#define M $m\r\nM = 1;", "|_ = 1;", "0 2"},      // a marker from a macro
    {"#ifdef X\r\n$a;\r\n#endif\r\n$b;", "||_;", "0 3 4"},
    {"#define S $\r\nS v; $w", "|_; A", "0 2"},
    {"\"$a\" $b", "|\"$a\" _", "0 1"},  // no marker inside a literal
};

TEST(RenameMarkers, OutputAndTags) {
  for (const MarkerCase& c : kMarkerCases) expectConverted(c);
}

const MarkerCase kReserveCases[] = {
    // Variables skip the reserved A; functions do not.
    {"#pragma reserve_var A\r\n$a; $b; $f(); $g();", "|_; B; _(); A();", "0 2"},
    {"#pragma reserve_func A\r\n$a; $b; $f(); $g();", "|_; A; _(); B();", "0 2"},
    {"#pragma reserve A, B\r\n$a; $b; $f(); $g();", "|_; C; _(); C();", "0 2"},
    // 9_ is the number 9 and the identifier _.
    {"#pragma reserve 9_\r\n$a; $f();", "|A; A();", "0 2"},
    // The pragma's names are raw tokens: a macro name is reserved as written.
    {"#define Q _\r\n#pragma reserve Q\r\n$a;", "|_;", "0 3"},
    {"#pragma reserve \"A\" A1 _\r\n$a;", "|A;", "0 2"},  // a literal is skipped
};

TEST(RenameMarkers, ReservePragmas) {
  for (const MarkerCase& c : kReserveCases) expectConverted(c);
}

TEST(RenameMarkers, ReservePragmaOnLastLineOfInclude) {
  // The pragma ends at the end of r.h and its name holds in the including file;
  // the same source name gets the same short name in both files.
  RunTool tool;
  ASSERT_TRUE(tool.write("r.h", "$a;\r\n#pragma reserve_var A"));
  ASSERT_TRUE(tool.write("Main.java", "#include \"r.h\"\r\n$b; $a;"));
  EXPECT_EQ(0, tool.run({"Main.java", "out.java", "out.tag", "out.map"}));
  EXPECT_EQ(RunTool::lines("||_;|||B; _;"), tool.read("out.java"));
  EXPECT_EQ(RunTool::mapFile("0\n", "2\n\ta -> _\n\tb -> B\n"), tool.read("out.map"));
}

}  // namespace
