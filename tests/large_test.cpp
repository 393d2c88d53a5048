// tests/large_test.cpp: large inputs through the binary, generated at test time:
// one line of 100 MB and a million empty lines. The expected files follow from
// the line rules: every source line is one output line, the first output line of
// a file is empty, and the tag of line k names line k - 1.
#include <gtest/gtest.h>

#include <string>

#include "tests/RunTool.h"

namespace {

// "name\t", "name\t:1", ... "name\t:n", then the driver's empty last line.
std::string numberedTags(const std::string& name, long n) {
  std::string out = name + "\t";
  for (long k = 1; k <= n; ++k) out += "\r\n" + name + "\t:" + std::to_string(k);
  return out + "\r\n";
}

}  // namespace

TEST(Large, HundredMegabyteLineStaysOneLine) {
  RunTool tool;
  std::string piece = "a = b + \x95\x5C; ";  // a double-byte character with trail 0x5C
  std::string line;
  line.reserve(100u << 20);
  while (line.size() + piece.size() <= (100u << 20)) line += piece;
  ASSERT_TRUE(tool.write("Main.java", line + "\r\n"));
  ASSERT_EQ(0, tool.run({"Main.java", "out.java", "out.tag"}));
  EXPECT_TRUE(tool.read("out.java") == "\r\n" + line + "\r\n") << "output differs";
  EXPECT_EQ(numberedTags("Main.java", 1), tool.read("out.tag"));
}

TEST(Large, MillionEmptyLines) {
  RunTool tool;
  const long n = 1000000;
  std::string source;
  for (long k = 0; k < n; ++k) source += "\r\n";
  ASSERT_TRUE(tool.write("Main.java", source));
  ASSERT_EQ(0, tool.run({"Main.java", "out.java", "out.tag"}));
  std::string expected;
  for (long k = 0; k <= n; ++k) expected += "\r\n";
  EXPECT_TRUE(tool.read("out.java") == expected) << "output differs";
  EXPECT_TRUE(tool.read("out.tag") == numberedTags("Main.java", n)) << "tags differ";
}
