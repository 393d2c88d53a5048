// text/TCpath_test.cpp: both path styles, table-driven: the Windows examples table
// and edge cases for the Windows style, the POSIX examples for the Posix style, and the
// absolute-name and rooted-base rules for both.
#include "text/TCpath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Style = TCpath::Style;

// Shift-JIS characters whose trail byte is 0x5C, the backslash byte.
#define SJIS_HYO "\x95\x5C"  // 表
// The names are string literals so that a row can join them to its neighbours. Keeping the pieces
// apart also ends the hex escape: in "a" SJIS_HYO "b" a single literal would read \x5Cb as one
// longer escape.
#define SJIS_SO "\x83\x5C"   // ソ

// One composition: base goes to set(), relative to resolve(), and either may be null. expected is
// spelled with the separator the style writes, not necessarily the one the inputs use.
struct Row {
  const char* base;
  const char* relative;
  const char* expected;
};

// Runs each row on its own TCpath, so a base or relative path left from one row cannot hide a
// mistake in the next. EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
void checkRows(Style style, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    TCpath path(style);
    path.set(row.base);
    EXPECT_STREQ(path.resolve(row.relative), row.expected)
        << "base [" << (row.base ? row.base : "(null)") << "] relative ["
        << (row.relative ? row.relative : "(null)") << "]";
  }
}

// What one path parses into.
struct Split {
  // The expected fields hold what the parse stores, not what compose() writes: dirs carry no
  // separators, an empty string in dirs stands for a doubled separator, and ext lacks its dot.
  // path may be null.
  const char* path;
  const char* drive;
  bool rooted;
  std::vector<std::string> dirs;
  const char* stem;
  const char* ext;
};

// Gives a std::string so that EXPECT_EQ compares characters; two const char* operands would be
// compared as pointers.
std::string text(const TCstring& s) { return s.narrow(); }

void checkSplits(Style style, const std::vector<Split>& rows) {
  for (const Split& row : rows) {
    // The null check is needed here: adding a null char pointer to a std::string is undefined.
    SCOPED_TRACE(std::string("path [") + (row.path ? row.path : "(null)") + "]");
    TCpath path(style);
    path.set(row.path);
    // A reference into path, so it must not outlive this iteration. set() alone fills the base; no
    // resolve() is needed to look at the split.
    const TCpath::Parsed& p = path.base();
    EXPECT_EQ(text(p.drive), row.drive);
    EXPECT_EQ(p.rooted, row.rooted);
    std::vector<std::string> dirs;
    for (const TCstring& d : p.dirs) dirs.push_back(text(d));
    EXPECT_EQ(dirs, row.dirs);
    EXPECT_EQ(text(p.stem), row.stem);
    EXPECT_EQ(text(p.ext), row.ext);
  }
}

// ---- Windows style ----

TEST(TCpathWindows, WindowsExamplesTable) {
  // With base directories src and game, "..\..\..\A.java" has three leading ups but only two
  // directories to cancel, so one ".." is left and the result is C:\..\A.java. "A." ends in its
  // dot, so the stem is "A." with no extension, and the base's ".java" is added to give "A..java".
  // "lib\" has neither stem nor extension and takes both from the base.
  checkRows(Style::Windows, {
      {"C:\\src\\game\\Main.java", "Util.java", "C:\\src\\game\\Util.java"},
      {"C:\\src\\game\\Main.java", "..\\lib\\Util.java", "C:\\src\\lib\\Util.java"},
      {"C:\\src\\game\\Main.java", "\"Util.java\"", "C:\\src\\game\\Util.java"},
      {"src\\Main.java", "sub\\A.java", "src\\sub\\A.java"},
      {"Main.java", "A.java", "A.java"},
      {"Main.java", "..\\lib\\Util.java", "..\\lib\\Util.java"},
      {"C:\\src\\game\\Main.java", "..\\..\\..\\A.java", "C:\\..\\A.java"},
      {"C:\\src\\Main.java", "Util", "C:\\src\\Util.java"},
      {"C:\\src\\Main.java", "lib\\", "C:\\src\\lib\\Main.java"},
      {"C:\\src\\Main.java", ".inc", "C:\\src\\Main.inc"},
      {"C:\\src\\Main.java", "x.tar.gz", "C:\\src\\x.tar.gz"},
      {"C:\\src\\Main.java", "A.", "C:\\src\\A..java"},
      {"C:\\src\\Main.java", ".\\A.java", "C:\\src\\.\\A.java"},
      {"C:\\src\\Main.java", "a\\..\\b\\A.java", "C:\\src\\a\\..\\b\\A.java"},
      {"C:\\src\\Main.java", "lib/A.java", "C:\\src\\lib/A.java"},
      {"\\\\server\\share\\src\\Main.java", "A.java", "\\\\server\\share\\src\\A.java"},
      {"C:Main.java", "A.java", "C:\\A.java"},
  });
}

TEST(TCpathWindows, EdgeCases) {
  // In "..\.\..\A.java" the count of ups stops at ".", so only b is cancelled and ".\..\" is
  // copied as it stands. In "src\a:b\Main.java" the colon is at index 5, so the first six
  // characters become the drive, and the separator that follows a drive is put before b. A pair of
  // quotes with nothing between loses one at each end and is then treated as an empty name.
  checkRows(Style::Windows, {
      // A null or empty name composes the base itself.
      {"C:\\src\\Main.java", "", "C:\\src\\Main.java"},
      {"C:\\src\\Main.java", nullptr, "C:\\src\\Main.java"},
      {"C:\\src\\Main.java", "\"\"", "C:\\src\\Main.java"},
      {nullptr, "A.java", "A.java"},
      {nullptr, nullptr, ""},
      // Only the quote at each end is stripped.
      {"C:\\src\\Main.java", "\"A.java", "C:\\src\\A.java"},
      {"C:\\src\\Main.java", "A.java\"", "C:\\src\\A.java"},
      {"\"C:\\src\\Main.java\"", "A.java", "C:\\src\\A.java"},
      // A trail byte 0x5C never splits.
      {"C:\\src\\" SJIS_HYO "\\Main.java", "A.java", "C:\\src\\" SJIS_HYO "\\A.java"},
      {"C:\\src\\Main.java", SJIS_SO "\\A.java", "C:\\src\\" SJIS_SO "\\A.java"},
      {"C:\\src\\Main.java", SJIS_HYO, "C:\\src\\" SJIS_HYO ".java"},
      {"C:\\" SJIS_SO "\\Main.java", "..\\" SJIS_HYO ".h", "C:\\" SJIS_HYO ".h"},
      // The slash is an ordinary character.
      {"C:\\src\\Main.java", "/opt/x.h", "C:\\src\\/opt/x.h"},
      {"src/game/Main.java", "A.java", "A.java"},
      {"src/game/Main.java", "", "src/game/Main.java"},
      // Every leading component that begins with two dots counts; the rest do not.
      {"C:\\a\\b\\Main.java", "...\\A.java", "C:\\a\\A.java"},
      {"C:\\a\\b\\Main.java", "..x\\A.java", "C:\\a\\A.java"},
      {"C:\\a\\b\\Main.java", "x\\..\\A.java", "C:\\a\\b\\x\\..\\A.java"},
      {"C:\\a\\b\\Main.java", "..\\.\\..\\A.java", "C:\\a\\.\\..\\A.java"},
      // The drive ends at the first colon, wherever it stands.
      {"src\\a:b\\Main.java", "A.java", "src\\a:\\b\\A.java"},
      // A server prefix alone is the whole record.
      {"\\\\server", "A.java", "\\\\server\\A.java"},
      // Doubled separators give empty components.
      {"C:\\src\\\\Main.java", "A.java", "C:\\src\\\\A.java"},
      {"C:\\src\\Main.java", "a\\\\b.h", "C:\\src\\a\\\\b.h"},
  });
}

TEST(TCpathWindows, Splits) {
  // "C:Main.java" is not rooted although composing it writes "C:\": that separator comes from the
  // drive rule, not from the root. After "\\server" the next backslash is taken as the root, so
  // the drive holds no trailing separator and share is the first directory.
  checkSplits(Style::Windows, {
      {"C:\\src\\game\\Main.java", "C:", true, {"src", "game"}, "Main", "java"},
      {"C:Main.java", "C:", false, {}, "Main", "java"},
      {"\\\\server", "\\\\server", false, {}, "", ""},
      {"\\\\server\\share\\A.java", "\\\\server", true, {"share"}, "A", "java"},
      {"lib/A.java", "", false, {}, "lib/A", "java"},
      {"lib\\", "", false, {"lib"}, "", ""},
      {".inc", "", false, {}, "", "inc"},
      {"A.", "", false, {}, "A.", ""},
      {"x.tar.gz", "", false, {}, "x.tar", "gz"},
      {"a\\\\b", "", false, {"a", ""}, "b", ""},
      {"src\\a:b\\Main.java", "src\\a:", false, {"b"}, "Main", "java"},
      {"\\src\\Main.java", "", true, {"src"}, "Main", "java"},
      {SJIS_HYO "\\" SJIS_SO, "", false, {SJIS_HYO}, SJIS_SO, ""},
      {"\"\"", "", false, {}, "", ""},
      {nullptr, "", false, {}, "", ""},
      {"", "", false, {}, "", ""},
  });
}

// Absolute names use their own root, drive and directories; the stem and
// extension still fill in. A rooted base keeps its root.
TEST(TCpathWindows, AbsoluteNamesAndRootedBases) {
  // "\lib\A.java" has a root but no drive, so it drops src yet borrows "C:" from the base.
  // "D:A.java" counts as absolute through its drive alone. For "\..\A.java" the base offers no
  // directories to cancel, so the ".." stays; with base "\src" and two ups, one cancels src and
  // the other stays behind the root.
  checkRows(Style::Windows, {
      {"C:\\src\\Main.java", "D:\\lib\\A.java", "D:\\lib\\A.java"},
      {"C:\\src\\Main.java", "\\lib\\A.java", "C:\\lib\\A.java"},
      {"\\src\\Main.java", "A.java", "\\src\\A.java"},
      {"C:\\src\\Main.java", "\\lib\\A", "C:\\lib\\A.java"},
      {"C:\\src\\Main.java", "\\lib\\", "C:\\lib\\Main.java"},
      {"C:\\src\\Main.java", "D:A.java", "D:\\A.java"},
      {"C:\\src\\Main.java", "\\\\srv\\share\\A.java", "\\\\srv\\share\\A.java"},
      {"C:\\src\\Main.java", "\\..\\A.java", "C:\\..\\A.java"},
      {"C:\\src\\Main.java", "\"D:\\lib\\A.java\"", "D:\\lib\\A.java"},
      {"src\\Main.java", "\\lib\\A.java", "\\lib\\A.java"},
      {"\\src\\game\\Main.java", "..\\A.java", "\\src\\A.java"},
      {"\\src\\Main.java", "..\\..\\A.java", "\\..\\A.java"},
      {"\\src\\Main.java", "", "\\src\\Main.java"},
      {"\\Main.java", "sub\\A.java", "\\sub\\A.java"},
  });
}

// ---- Posix style ----

TEST(TCpathPosix, PosixExamplesTable) {
  // The two "lib/U.java" rows differ only in the separator read and must give the same text. The
  // Japanese directory name passes through byte by byte; UTF-8 never uses the slash or backslash
  // byte inside a multibyte character, so it is not split.
  checkRows(Style::Posix, {
      {"src/Main.java", "sub.h", "src/sub.h"},
      {"src/game/Main.java", "..\\lib\\U.java", "src/lib/U.java"},
      {"src/game/Main.java", "../lib/U.java", "src/lib/U.java"},
      {"Main.java", "A.java", "A.java"},
      {"Main.java", "../lib/U.java", "../lib/U.java"},
      {"/abs/dir/Main.java", "A.java", "/abs/dir/A.java"},
      {"src/Main.java", "/opt/x.h", "/opt/x.h"},
      {"src/Main.java", "Util", "src/Util.java"},
      {"src/Main.java", "lib/", "src/lib/Main.java"},
      {"src/Main.java", ".inc", "src/Main.inc"},
      {"src/Main.java", "A.", "src/A..java"},
      {"src/Main.java", "./A.java", "src/./A.java"},
      {"ディレクトリ/Main.java", "a.h", "ディレクトリ/a.h"},
  });
}

TEST(TCpathPosix, AbsoluteNamesAndRootedBases) {
  // "/" is consumed whole as the root, leaving stem and extension to come from the base:
  // "/Main.java". In the row with base "/../x.h" the ".." belongs to the base, and only ups of the
  // relative name are counted, so it is kept. The quoted row depends on quotes being stripped
  // before the root is looked for.
  checkRows(Style::Posix, {
      {"src/Main.java", "/opt/x.h", "/opt/x.h"},
      {"src/Main.java", "\\opt\\x.h", "/opt/x.h"},
      {"src/Main.java", "/opt/x", "/opt/x.java"},
      {"src/Main.java", "/opt/", "/opt/Main.java"},
      {"src/Main.java", "/", "/Main.java"},
      {"src/Main.java", "/../x.h", "/../x.h"},
      {"/../x.h", "", "/../x.h"},
      {"/abs/Main.java", "../../x.h", "/../x.h"},
      {"/abs/game/Main.java", "../x.h", "/abs/x.h"},
      {"/Main.java", "sub/A.java", "/sub/A.java"},
      {"/abs/Main.java", "", "/abs/Main.java"},
      {"\\abs\\Main.java", "A.java", "/abs/A.java"},
      {"src/Main.java", "\"/opt/x.h\"", "/opt/x.h"},
  });
}

TEST(TCpathPosix, EdgeCases) {
  // In "//server/share/Main.java" the first slash is the root and the second ends an empty
  // directory, so writing root, "", server and share restores both slashes. "D:\lib\A.java" has no
  // root here, so "D:" is a plain directory under src. With one base directory and three ups, one
  // cancels and "../../" remains.
  checkRows(Style::Posix, {
      // A null or empty name composes the base itself, written with "/".
      {"src/Main.java", "", "src/Main.java"},
      {"src/Main.java", nullptr, "src/Main.java"},
      {"src\\game\\Main.java", "", "src/game/Main.java"},
      {nullptr, "A.java", "A.java"},
      // Quotes are stripped as on Windows.
      {"src/Main.java", "\"sub.h\"", "src/sub.h"},
      {"src/Main.java", "\"\"", "src/Main.java"},
      // Doubled separators give empty components.
      {"src//Main.java", "A.java", "src//A.java"},
      {"src/Main.java", "a//b.h", "src/a//b.h"},
      {"//server/share/Main.java", "A.java", "//server/share/A.java"},
      {"\\\\server\\share\\Main.java", "A.java", "//server/share/A.java"},
      // No drive: the colon is an ordinary character.
      {"C:/src/Main.java", "A.java", "C:/src/A.java"},
      {"C:Main.java", "A.java", "A.java"},
      {"src/Main.java", "D:\\lib\\A.java", "src/D:/lib/A.java"},
      // Bytes, no Shift-JIS: a trail byte 0x5C separates, and bytes that Shift-JIS
      // drops survive.
      {"a" SJIS_HYO "b/Main.java", "x.h", "a\x95/b/x.h"},
      {"src/Main.java", "\x80\xA0\xFF.h", "src/\x80\xA0\xFF.h"},
      {"src/Main.java", "\xE3\x81\x82/\xE3\x81\x84.h", "src/\xE3\x81\x82/\xE3\x81\x84.h"},
      // Leading two-dot components cancel; later ones and "." stay.
      {"a/b/Main.java", ".../A.java", "a/A.java"},
      {"a/b/Main.java", "x/../A.java", "a/b/x/../A.java"},
      {"a/Main.java", "../../../A.java", "../../A.java"},
      {"src/Main.java", "x.tar.gz", "src/x.tar.gz"},
  });
}

TEST(TCpathPosix, Splits) {
  // "//server" shows the contrast with the Windows split: no drive, a root, one empty directory,
  // and server as the stem. In the last row byte 0x5C separates, leaving the lone lead byte 0x95
  // at the end of the directory name.
  checkSplits(Style::Posix, {
      {"/abs/dir/Main.java", "", true, {"abs", "dir"}, "Main", "java"},
      {"src\\game/Main.java", "", false, {"src", "game"}, "Main", "java"},
      {"//server", "", true, {""}, "server", ""},
      {"C:Main.java", "", false, {}, "C:Main", "java"},
      {"lib/", "", false, {"lib"}, "", ""},
      {"/", "", true, {}, "", ""},
      {"a" SJIS_HYO "b", "", false, {"a\x95"}, "b", ""},
  });
}

TEST(TCpathPosix, IsTheDefaultStyle) {
  // The input tells the styles apart: Windows would take "/opt/x" as an ordinary stem and keep the
  // src directory, while Posix sees a root and drops it.
  TCpath path;
  path.set("src\\Main.java");
  EXPECT_STREQ(path.resolve("/opt/x"), "/opt/x.java");
}

// ---- Both styles ----

TEST(TCpath, ResolveReplacesTheLastRelativePath) {
  // The second name has no directory or extension, so a leftover "sub" or "h" from the first would
  // show up in its result. The null name then checks that the stem "B" is gone too. The base is
  // written with a backslash because both styles split on it.
  for (Style style : {Style::Posix, Style::Windows}) {
    TCpath path(style);
    path.set("src\\Main.java");
    std::string sep = style == Style::Posix ? "/" : "\\";
    EXPECT_EQ(std::string(path.resolve("sub\\A.h")), "src" + sep + "sub" + sep + "A.h");
    EXPECT_EQ(std::string(path.resolve("B")), "src" + sep + "B.java");
    EXPECT_EQ(std::string(path.resolve(nullptr)), "src" + sep + "Main.java");
  }
}

TEST(TCpath, SetReplacesTheBase) {
  // The first base has a root and two directories and the second has neither, so "x.txt" proves
  // that all of them were cleared.
  for (Style style : {Style::Posix, Style::Windows}) {
    TCpath path(style);
    path.set("\\a\\b\\Main.java");
    path.set("Other.txt");
    EXPECT_STREQ(path.resolve("x"), "x.txt");
    // Null must still empty the old base: if "Other.txt" stayed, the result would be "x.txt"
    // again.
    path.set(nullptr);
    EXPECT_STREQ(path.resolve("x"), "x");
  }
}

}  // namespace
