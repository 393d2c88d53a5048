// tests/large_test.cpp: large inputs through the binary, generated at test time:
// one line of 100 MB and a million empty lines. The expected files follow from
// the line rules: every source line is one output line, the first output line of
// a file is empty, and the tag of line k names line k - 1.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunTool.h"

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

// Text an expansion builds before it is put in front of the line counts toward the
// size guard as it grows: 120 KB of source that would build 1.8 G codes (a
// parameter repeated 30,000 times and given a 60,000-code argument; an enum value
// naming a 60,000-code macro 30,000 times) ends with the guard's message, in an
// address space far too small for the whole text.
TEST(Large, BuiltExpansionsMeetTheSizeGuard) {
  std::string repeatedParam, repeatedMacro;
  for (int k = 0; k < 30000; ++k) {
    repeatedParam += "x ";
    repeatedMacro += "M ";
  }
  const std::string sources[] = {
      "#define F(x) " + repeatedParam + "\r\nF(" + std::string(60000, 'a') + ");\r\n",
      "#define M " + std::string(60000, '1') + "\r\nenum { a = " + repeatedMacro + "};\r\n",
  };
  for (const std::string& source : sources) {
    RunTool tool;
    ASSERT_TRUE(tool.write("Main.java", source));
    RunTool::Limits limits;
    // A sanitizer runtime cannot run in a small address space; there the
    // message alone is checked.
    if (!RunTool::kSanitized) limits.addressSpaceBytes = 512ll << 20;
    EXPECT_EQ(1, tool.run({"Main.java", "out.java", "out.tag"}, limits));
    EXPECT_EQ(RunTool::started("Main.java", "out.java") +
                  RunTool::format(Messages::kMsgExpansionSize, "Main.java", 2) +
                  Messages::kMsgConvertFailed,
              tool.console())
        << source.substr(0, 12);
    EXPECT_EQ(RunTool::kNoFile, tool.read("out.java"));
  }
}
