// tag/TCframeIndex_test.cpp: the files a frame's base name and package select, as
// the tree of folders grows under queries and files come after it has grown.
#include "tag/TCframeIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The files, numbered in this order, and the package each declares.
struct File {
  const char* path;
  const char* declares;
};
const File kFiles[] = {
    {"/w/app/game/Main.java", "app/game"},  // 0
    {"/w/xgame/Main.java", "game"},         // 1: "xgame" is no folder "game"
    {"/w/game/Main.java", "game"},          // 2
    {"/w/src/Main.java", ""},               // 3: folders need not follow packages
    {"/Main.java", ""},                     // 4: no folder at all
    {"/w/app/game/Util.java", "app/game"},  // 5
    {"/v/game/Main.java", "other"},         // 6
};

struct Query {
  const char* base;
  const char* packagePath;
  const char* found;  // the numbers joined by ','
};
const Query kQueries[] = {
    {"Main.java", "app/game", "0"},
    {"Main.java", "game", "2"},  // of 0, 2 and 6 only 2 declares it
    {"Main.java", "", "3,4"},    // every Main.java, then those of the default package
    {"Util.java", "game", "5"},  // one left needs no package
    {"Util.java", "", "5"},
    {"Main.java", "w/app/game", "0"},
    {"Main.java", "x/w/app/game", ""},  // deeper than the folders
    {"Main.java", "app", ""},
    {"Main.java", "app//game", ""},  // an empty folder name is no folder's
    {"Main.java", "/game", ""},
    {"Main.java", "game/", ""},
    {"Other.java", "", ""},
};

std::string joined(const std::vector<size_t>& found) {
  std::string out;
  for (size_t i : found) out += (out.empty() ? "" : ",") + std::to_string(i);
  return out;
}

class FrameIndexTest : public testing::Test {
 protected:
  FrameIndexTest() {
    for (const File& f : kFiles) add(f.path, f.declares);
  }
  void add(const char* path, const char* declares) {
    index_.add(declares_.size(), path);
    declares_.push_back(declares);
  }
  std::string found(const char* base, const std::string& packagePath) {
    return joined(index_.candidates(base, packagePath, [&](size_t i) {
      ++asked_[i];
      return declares_[i] == packagePath;
    }));
  }

  TCframeIndex index_;
  std::vector<std::string> declares_;
  std::map<size_t, int> asked_;  // how often each file's package was asked for
};

// Each query twice, in two orders, so that answers do not depend on how far the
// tree had grown; a package is asked for once per query, not once per frame.
TEST_F(FrameIndexTest, SelectsByFoldersThenByPackage) {
  for (int round = 0; round < 2; ++round) {
    for (const Query& q : kQueries) {
      SCOPED_TRACE(std::string(q.base) + " " + q.packagePath);
      EXPECT_EQ(q.found, found(q.base, q.packagePath));
    }
  }
  for (size_t i = std::size(kQueries); i-- > 0;) {
    EXPECT_EQ(kQueries[i].found, found(kQueries[i].base, kQueries[i].packagePath));
  }
  EXPECT_EQ(2, asked_[0]) << "once for \"game\", once for \"\"";
}

// A file added after the tree has grown goes into its grown part too; a file
// given anew has its package asked for again, and takes the folders it is given
// then, under the base name it was added with.
TEST_F(FrameIndexTest, FilesAddedOrChangedLaterCount) {
  EXPECT_EQ("2", found("Main.java", "game"));
  EXPECT_EQ("0", found("Main.java", "app/game"));
  add("/u/app/game/Main.java", "app/game");  // 7
  EXPECT_EQ("0,7", found("Main.java", "app/game"));
  EXPECT_EQ("2", found("Main.java", "game"));
  declares_[2] = "other";
  EXPECT_EQ("2", found("Main.java", "game"));  // still the answer worked out before
  index_.replace(2, kFiles[2].path);
  EXPECT_EQ("", found("Main.java", "game"));
  declares_[6] = "game";
  index_.replace(6, kFiles[6].path);
  EXPECT_EQ("6", found("Main.java", "game"));
  EXPECT_EQ("0,7", found("Main.java", "app/game"));
  index_.replace(6, "/v/app/game/Link.java");  // now in app/game too
  EXPECT_EQ("6", found("Main.java", "game"));
  EXPECT_EQ("", found("Link.java", ""));
  declares_[6] = "app/game";
  index_.replace(6, "/v/app/game/Link.java");
  EXPECT_EQ("0,7,6", found("Main.java", "app/game"));
  EXPECT_EQ("", found("Main.java", "game"));
}

}  // namespace
