// tag/TCmapReader_test.cpp: the two lists of a map file looked up by generated
// name (the Game example, names of different lengths and in Shift-JIS, the same
// generated name in both lists), and what does not belong to a list.
#include "tag/TCmapReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

#define RULE "--------------------------------------------------------------------------------\n"
// "関数名変更数\t"
#define FUNCTIONS "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"
// "変数名変更数\t"
#define VARIABLES "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"

// The map file of the class Game: drawAll and init renamed to _ and A, score to _.
const std::string kGame = RULE FUNCTIONS
    "2\n"
    "\tdrawAll -> _\n"
    "\tinit    -> A\n" RULE VARIABLES
    "1\n"
    "\tscore -> _\n" RULE;

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// What the function list, then the variable list, gives for a generated name:
// "source/source", with "-" for a name the list lacks.
std::string lookup(const TCmapReader& map, const char* generated) {
  const std::string* f = map.functionSource(generated);
  const std::string* v = map.variableSource(generated);
  return (f ? *f : "-") + "/" + (v ? *v : "-");
}

struct LookupCase {
  const char* what;
  std::string map;
  const char* generated;
  const char* found;  // lookup()
};

const LookupCase kCases[] = {
    {"a name in both lists", kGame, "_", "drawAll/score"},
    {"a function padded to the longest", kGame, "A", "init/-"},
    {"no such generated name", kGame, "B", "-/-"},
    {"a source name is no generated name", kGame, "init", "-/-"},
    {"a Shift-JIS source name, filler counted in bytes",
     RULE FUNCTIONS "2\n"
                    "\t\x95\x60\x89\xE6 -> _\n"  // "描画"
                    "\tab   -> A\n" RULE VARIABLES "0\n" RULE,
     "_", "\x95\x60\x89\xE6/-"},
    {"a longer generated name", RULE FUNCTIONS "1\n\tx -> jf\n" RULE VARIABLES "0\n" RULE, "jf",
     "x/-"},
    {"rename lines before any count line", "\ta -> _\n" RULE FUNCTIONS "0\n" RULE, "_", "-/-"},
    {"a line without an arrow", RULE FUNCTIONS "1\n\ta _\n" RULE, "_", "-/-"},
    {"carriage returns added on the way", withCrLf(kGame), "A", "init/-"},
};

TEST(TCmapReaderTest, FindsSourceNameOfGeneratedName) {
  for (const LookupCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TCmapReader map;
    map.loadBytes(c.map.data(), c.map.size());
    EXPECT_EQ(c.found, lookup(map, c.generated));
  }
}

TEST(TCmapReaderTest, CountsBothLists) {
  TCmapReader map;
  map.loadBytes(kGame.data(), kGame.size());
  EXPECT_EQ(2u, map.functionCount());
  EXPECT_EQ(1u, map.variableCount());
}

TEST(TCmapReaderTest, LoadsFromAFileAndForgetsOnFailure) {
  TempDir folder;
  const std::string& dir = folder.path();
  ASSERT_FALSE(dir.empty());
  std::string path = dir + "/Game.map";
  std::ofstream(path, std::ios::binary) << kGame;
  TCmapReader map;
  EXPECT_EQ(1, map.load(path.c_str()));
  EXPECT_EQ("init/-", lookup(map, "A"));
  EXPECT_EQ(0, map.load((dir + "/missing.map").c_str()));
  EXPECT_EQ("-/-", lookup(map, "A"));
}

}  // namespace
