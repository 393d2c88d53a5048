// fuzz/FuzzConvert_test.cpp: every committed fuzz_convert corpus entry converted
// with the engine's fast paths and token by token: the two must give the same
// output, tag, map and console bytes and the same result. The harness checks the
// same on every input it makes; this keeps the check in every test run.
#include "fuzz/FuzzConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzCorpusTest, FastAndPlainPathsAgree) {
  fs::path corpus = fs::path(JMOLD_SOURCE_DIR) / "fuzz" / "corpus" / "fuzz_convert";
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(corpus)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  ASSERT_FALSE(entries.empty()) << corpus;
  for (const fs::path& entry : entries) {
    std::string input = readFile(entry);
    try {
      FuzzConvert::Result fast = FuzzConvert::run(input, true);
      FuzzConvert::Result plain = FuzzConvert::run(input, false);
      EXPECT_EQ("", FuzzConvert::difference(fast, plain)) << entry.filename();
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << entry.filename() << ": out of memory";
    }
  }
}

}  // namespace
