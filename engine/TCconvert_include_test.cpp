// engine/TCconvert_include_test.cpp: #include through files served from memory:
// where the included lines land and how they are tagged, how names resolve, what
// crosses the file boundary, and the missing-file and nesting messages.
#include "engine/ConvertFixture.h"

#include <string>

namespace {

class IncludeTest : public ConvertFixture {};

TEST_F(IncludeTest, IncludedLinesComeInPlaceWithTheirOwnTags) {
  addFile("x.h", "b");
  EXPECT_EQ("|a||b||c", convert("a\n#include \"x.h\"\nc"));
  EXPECT_EQ("m\t|m\t:1|x.h\t|x.h\t:1|m\t:2|m\t:3", tags());
  EXPECT_TRUE(succeeded());
}

// Text around the directive completes one line after the included lines.
TEST_F(IncludeTest, TextAroundTheDirectiveFollowsTheIncludedLines) {
  addFile("x.h", "b");
  EXPECT_EQ("||b|a  z", convert("a #include \"x.h\" z"));
  EXPECT_EQ("m\t|x.h\t|x.h\t:1|m\t:1", tags());
}

TEST_F(IncludeTest, EmptyFileAddsOneEmptyLine) {
  addFile("e.h", "");
  EXPECT_EQ("||", convert("#include \"e.h\""));
  EXPECT_EQ("m\t|e.h\t|m\t:1", tags());
}

struct PathCase {
  const char* input;   // the including file's name
  const char* source;  // its text
  const char* tags;    // the tag lines, which name every file loaded
};

// Each level resolves against its own file's path.
TEST_F(IncludeTest, NamesResolveAgainstTheIncludingFile) {
  addFile("dir/sub.h", "s");
  addFile("dir/inc/a.h", "#include \"b.h\"");
  addFile("dir/inc/b.h", "b");
  addFile("src/lib/U.java", "u");
  const PathCase kCases[] = {
      {"dir/Main.java", "#include \"sub.h\"",
       "dir/Main.java\t|dir/sub.h\t|dir/sub.h\t:1|dir/Main.java\t:1"},
      {"dir/Main.java", "#include \"inc/a.h\"",
       "dir/Main.java\t|dir/inc/a.h\t|dir/inc/b.h\t|dir/inc/b.h\t:1|dir/inc/a.h\t:1|"
       "dir/Main.java\t:1"},
      {"src/game/Main.java", "#include \"..\\lib\\U.java\"",
       "src/game/Main.java\t|src/lib/U.java\t|src/lib/U.java\t:1|src/game/Main.java\t:1"},
      {"dir/Main.java", "#include <sub.h>",
       "dir/Main.java\t|dir/sub.h\t|dir/sub.h\t:1|dir/Main.java\t:1"},
  };
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.source);
    convert(c.source, c.input);
    EXPECT_EQ(c.tags, tags());
    EXPECT_TRUE(succeeded());
  }
}

struct AngleCase {
  const char* source;
  const char* output;
};

// After "<" the name is the tokens up to ">"; a line end stops it and is consumed.
TEST_F(IncludeTest, AngleBracketNames) {
  addFile("sub.h", "b");
  const AngleCase kCases[] = {
      {"#include <sub.h>", "||b|"},
      {"#include <su/*x*/b.h> t", "||b| t"},  // a comment leaves nothing
      {"#include <sub.h\nz", "||b|z"},        // runs on into the next line
      {"#include <sub.h// c\nz", "||b|z"},
  };
  for (const AngleCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_TRUE(succeeded());
  }
}

struct MissingCase {
  const char* source;
  int line;
  const char* written;  // the name as the message prints it
};

TEST_F(IncludeTest, MissingFileNamesItAsWrittenAndFails) {
  const MissingCase kCases[] = {
      {"a\n#include \"no.h\"", 2, "no.h"}, {"#include <no.h>", 1, "no.h"},
      {"#include <no.h\nz", 2, "no.h"},  // the counter after the name ran on
      {"#include < a b >", 1, " a b "},  // blanks between the brackets belong to it
      {"#include sub.h", 1, "u"},        // not quoted: first and last code go anyway
  };
  for (const MissingCase& c : kCases) {
    SCOPED_TRACE(c.source);
    convert(c.source);
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(message(Messages::kMsgIncludeOpen, "m", c.line, c.written), console());
  }
}

struct CrossingCase {
  const char* file;    // x.h
  const char* source;  // the including file
  const char* kept;
};

// Tables are shared in both directions; sections end with their file.
TEST_F(IncludeTest, WhatCrossesTheFileBoundary) {
  const CrossingCase kCases[] = {
      {"#define X 1", "#include \"x.h\"\nX", "1"},
      {"Y", "#define Y 2\n#include \"x.h\"", "2"},
      {"#undefine Y", "#define Y 2\n#include \"x.h\"\nY", "Y"},
      {"enum { K = 7 };", "#include \"x.h\"\nK", "7"},
      {"$u; $v;", "$v;\n#include \"x.h\"\n$v;", "_;|A; _;|_;"},
      // An unclosed section ends with its file.
      {"#ifdef U\nhidden", "#include \"x.h\"\nafter", "after"},
      // An included file cannot invert a section of the includer.
      {"#else\nz", "#ifndef U\n#include \"x.h\"\nx\n#else\ny\n#endif", "x"},
      // A definition made under a guard in the included file stays made.
      {"#ifndef G\n#define G\ng\n#endif", "#include \"x.h\"\n#include \"x.h\"", "g"},
  };
  for (const CrossingCase& c : kCases) {
    SCOPED_TRACE(c.source);
    addFile("x.h", c.file);
    convert(c.source);
    EXPECT_EQ(c.kept, keptText());
    EXPECT_TRUE(succeeded());
  }
}

// An unquoted name loses its first and last code too; what follows the token on
// the line is text.
TEST_F(IncludeTest, UnquotedNameLosesItsEnds) {
  addFile("u", "x");
  EXPECT_EQ("||x|.h", convert("#include sub.h"));
  EXPECT_TRUE(succeeded());
}

TEST_F(IncludeTest, IncludeInSkippedSectionIsNotPerformed) {
  convert("#ifdef U\n#include \"missing.h\"\n#endif\nok");
  EXPECT_EQ("ok", keptText());
  EXPECT_TRUE(succeeded());
  EXPECT_EQ("", console());
}

TEST_F(IncludeTest, SameFileTwiceAndGuardedRecursion) {
  addFile("x.h", "b");
  convert("#include \"x.h\"\n#include \"x.h\"");
  EXPECT_EQ("b|b", keptText());
  addFile("g.h", "#ifndef G\n#define G\n#include \"g.h\"\ng\n#endif");
  convert("#include \"g.h\"");
  EXPECT_EQ("g", keptText());
  EXPECT_TRUE(succeeded());
}

// A fault inside the included file names that file and its line.
TEST_F(IncludeTest, FailureInsideTheIncludedFileFailsTheRun) {
  addFile("inc.h", "#define F(a) a\nF 1");
  convert("#include \"inc.h\"\nafter");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(message(Messages::kMsgBadCall, "inc.h", 2), console());
}

// The input is level 0; 200 nested levels are converted, the 201st is refused.
TEST_F(IncludeTest, SelfIncludeStopsAtDepthTwoHundred) {
  addFile("m", "#include \"m\"");
  convert("#include \"m\"");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(message(Messages::kMsgIncludeDepth, "m", 1, "m"), console());
  EXPECT_EQ(201, outputLines());  // the first empty line of each context
}

// A chain of distinct files: level 200 may exist, and the depth is tested before
// the file is loaded, so even a missing 201st file gets the nesting message.
TEST_F(IncludeTest, DepthIsTestedBeforeLoading) {
  for (int i = 1; i <= 200; ++i) {
    addFile("f" + std::to_string(i), "#include \"f" + std::to_string(i + 1) + "\"");
  }
  convert("#include \"f1\"");
  EXPECT_EQ(message(Messages::kMsgIncludeDepth, "f200", 1, "f201"), console());
}

TEST_F(IncludeTest, MissingFileBelowTheLimitCannotBeOpened) {
  for (int i = 1; i <= 199; ++i) {
    addFile("f" + std::to_string(i), "#include \"f" + std::to_string(i + 1) + "\"");
  }
  convert("#include \"f1\"");
  EXPECT_EQ(message(Messages::kMsgIncludeOpen, "f199", 1, "f200"), console());
}

// Without a blank, the literal is the dropped token and the name is empty, so the
// file includes itself until the nesting limit stops it.
TEST_F(IncludeTest, IncludeWithoutBlankIncludesItself) {
  addFile("m", "#include\"x.h\"");
  convert("#include\"x.h\"");
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(message(Messages::kMsgIncludeDepth, "m", 1, ""), console());
}

}  // namespace
