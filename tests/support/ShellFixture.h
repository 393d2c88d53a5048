// tests/support/ShellFixture.h: a test whose files live in one temporary folder
// and whose commands run there through the shell, as the jmold-tag tests drive
// javac, jdb, make and the tools themselves.
#ifndef JMOLD_TESTS_SUPPORT_SHELLFIXTURE_H
#define JMOLD_TESTS_SUPPORT_SHELLFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunTool.h"

// The text in single quotes, safe to paste into a shell command as one word.
inline std::string shellQuote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  void write(const std::string& name, const std::string& bytes) const {
    EXPECT_TRUE(tool_.write(name, bytes)) << name;
  }
  // The file's bytes; "" when there is none.
  std::string read(const std::string& name) const {
    std::string bytes = tool_.read(name);
    return bytes == RunTool::kNoFile ? std::string() : bytes;
  }
  // Runs a shell command in the temporary folder; gives its exit status.
  int sh(const std::string& command) const { return tool_.shell(command); }
  std::string path(const std::string& name) const { return tool_.path(name); }

  mutable RunTool tool_;  // its folder is the test's; sh() runs in it
  const std::string dir_ = tool_.dir();
};

#endif  // JMOLD_TESTS_SUPPORT_SHELLFIXTURE_H
