// rename/TCmapFile_test.cpp: the rename map file byte for byte (the Game example, an
// empty map, code order, fillers counted in bytes, names never cut) and a write
// that fails.
#include "rename/TCmapFile.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rename/TCrenameTable.h"
#include "text/TCfile.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The line feed is part of RULE, and as a macro it joins with neighbouring literals into one
// expected map. It is spelled out rather than taken from TCmapFile::kRule, so a change to that
// constant shows up as a failure here.
#define RULE "--------------------------------------------------------------------------------\n"
// "関数名変更数\t"
#define FUNCTIONS "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"
// "変数名変更数\t"
#define VARIABLES "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"
// "ゲーム"
#define SJIS_GAME "\x83\x51\x81\x5B\x83\x80"

// Saves the map of the two tables to path; 1, or 0 when the save failed.
int save(const std::string& path, const TCrenameTable& functions, const TCrenameTable& variables) {
  TCfile file;
  return file.open(path.c_str(), TCfile::Write) && TCmapFile::writeTo(&file, functions, variables) &&
         file.commit();
}

// Renames the names in the order a source would meet them.
void meet(TCrenameTable* table, const std::vector<std::string>& names) {
  // The order matters: in a fresh table the first distinct name gets "_", the second "A", the
  // third "B", and the expected maps rely on it.
  for (const std::string& n : names) {
    TCstring name(n.c_str());
    table->rename(&name);
  }
}

class TCmapFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  TempDir dir_;
  TCrenameTable functions_;
  TCrenameTable variables_;
};

struct MapCase {
  const char* what;
  std::vector<std::string> functions;  // met in this order
  std::vector<std::string> variables;
  std::string map;
};

TEST_F(TCmapFileTest, WritesBothListsAligned) {
  const std::string kLong(1500, 'n');
  const MapCase kCases[] = {
      {"the Game example",
       {"drawAll", "init"},
       {"score"},
       RULE FUNCTIONS "2\n"
                      "\tdrawAll -> _\n"
                      "\tinit    -> A\n" RULE VARIABLES "1\n"
                      "\tscore -> _\n" RULE},
      {"no marked names", {}, {}, RULE FUNCTIONS "0\n" RULE VARIABLES "0\n" RULE},
      {"code order, not the order met",
       {"b", "a1", "_x", "B"},
       {},
       RULE FUNCTIONS "4\n"
                      "\tB  -> C\n"
                      "\t_x -> B\n"
                      "\ta1 -> A\n"
                      "\tb  -> _\n" RULE VARIABLES "0\n" RULE},
      {"fillers counted in bytes",
       {SJIS_GAME, "ab"},
       {"\xB1", "xy"},
       RULE FUNCTIONS "2\n"
                      "\tab     -> A\n"
                      "\t" SJIS_GAME " -> _\n" RULE VARIABLES "2\n"
                      "\txy -> A\n"
                      "\t\xB1  -> _\n" RULE},
      {"lists aligned independently",
       {"f"},
       {"longName", "v"},
       RULE FUNCTIONS "1\n"
                      "\tf -> _\n" RULE VARIABLES "2\n"
                      "\tlongName -> _\n"
                      "\tv        -> A\n" RULE},
      {"a long name written whole",
       {kLong, "s"},
       {},
       RULE FUNCTIONS "2\n\t" + kLong + " -> _\n\ts " + std::string(1499, ' ') +
           "-> A\n" RULE VARIABLES "0\n" RULE},
  };
  std::string path = dir_.file("run.map");
  for (const MapCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TCrenameTable functions, variables;
    meet(&functions, c.functions);
    meet(&variables, c.variables);
    ASSERT_EQ(1, save(path, functions, variables));
    EXPECT_EQ(c.map, TempDir::readFile(path));
  }
}

TEST_F(TCmapFileTest, ExistingMapIsReplaced) {
  std::string path = dir_.file("run.map");
  {
    std::ofstream old(path, std::ios::binary);
    old << std::string(5000, 'o');
  }
  meet(&variables_, {"score"});
  ASSERT_EQ(1, save(path, functions_, variables_));
  EXPECT_EQ(RULE FUNCTIONS "0\n" RULE VARIABLES "1\n\tscore -> _\n" RULE, TempDir::readFile(path));
  EXPECT_EQ("run.map", TempDir::entries(dir_.path()));  // no temporary file left
}

TEST_F(TCmapFileTest, FullDeviceIsAWriteFailure) {
  std::string full = dir_.fullDevice();
  if (full.empty()) GTEST_SKIP() << "no device node can be made here";
  meet(&functions_, {"drawAll"});
  EXPECT_EQ(0, save(full, functions_, variables_));
  EXPECT_TRUE(fs::is_character_file(full));  // written to, never replaced
}

}  // namespace
