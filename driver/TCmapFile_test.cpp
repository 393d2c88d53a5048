// driver/TCmapFile_test.cpp: the rename map file byte for byte (the Game example, an
// empty map, code order, fillers counted in bytes, names never cut) and what the
// writer reports for a map it cannot create or cannot write.
#include "driver/TCmapFile.h"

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

namespace {

namespace fs = std::filesystem;

#define RULE "--------------------------------------------------------------------------------\n"
// "関数名変更数\t"
#define FUNCTIONS "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"
// "変数名変更数\t"
#define VARIABLES "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"
// "ゲーム"
#define SJIS_GAME "\x83\x51\x81\x5B\x83\x80"

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "jmold-map-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path_ = name.data();
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "|") + n;
  return out;
}

// A private node of the full device, so that a save which wrongly replaced a
// device by a regular file would damage only this copy, never /dev/full itself.
// Empty when the node cannot be made.
std::string fullDevice(const TempDir& dir) {
  std::string path = dir.file("full");
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return "";
  return path;
}

// Renames the names in the order a source would meet them.
void meet(TCrenameTable* table, const std::vector<std::string>& names) {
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
    ASSERT_EQ(TCmapFile::Written, TCmapFile::write(path.c_str(), functions, variables));
    EXPECT_EQ(c.map, readFile(path));
  }
}

TEST_F(TCmapFileTest, ExistingMapIsReplaced) {
  std::string path = dir_.file("run.map");
  {
    std::ofstream old(path, std::ios::binary);
    old << std::string(5000, 'o');
  }
  meet(&variables_, {"score"});
  ASSERT_EQ(TCmapFile::Written, TCmapFile::write(path.c_str(), functions_, variables_));
  EXPECT_EQ(RULE FUNCTIONS "0\n" RULE VARIABLES "1\n\tscore -> _\n" RULE, readFile(path));
  EXPECT_EQ("run.map", entries(dir_.path()));  // no temporary file left
}

TEST_F(TCmapFileTest, UncreatableMapIsNotCreated) {
  { std::ofstream plain(dir_.file("plain")); }
  const std::string kPaths[] = {dir_.file("missing/x.map"), dir_.file("plain/x.map"), dir_.path()};
  for (const std::string& path : kPaths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(TCmapFile::NotCreated, TCmapFile::write(path.c_str(), functions_, variables_));
    EXPECT_EQ("plain", entries(dir_.path()));
  }
}

TEST_F(TCmapFileTest, FullDeviceIsAWriteFailure) {
  std::string full = fullDevice(dir_);
  if (full.empty()) GTEST_SKIP() << "no device node can be made here";
  meet(&functions_, {"drawAll"});
  EXPECT_EQ(TCmapFile::WriteFailed, TCmapFile::write(full.c_str(), functions_, variables_));
  EXPECT_TRUE(fs::is_character_file(full));  // written to, never replaced
}

}  // namespace
