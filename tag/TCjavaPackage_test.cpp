// tag/TCjavaPackage_test.cpp: the package declaration at the head of a Java file:
// blanks and comments before it and inside its name, what is no declaration, and
// reading only the head of a file, also of one that never ends.
#include "tag/TCjavaPackage.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"
#include "text/TCencoding.h"

namespace {

struct PackageCase {
  const char* text;
  const char* package;
};

const PackageCase kCases[] = {
    {"package app.game;\r\nclass A {}", "app/game"},
    {"\r\n\r\n  package a;", "a"},                            // blank lines first, as jmold writes
    {"// c\n/* d */ package a.b;", "a/b"},                     // comments before it
    {"package /* x */ a . /* y */ b // z\n;", "a/b"},          // and inside the name
    {"package\na;", "a"},                                      // any blank after the keyword
    {"package a/b;", "a/b"},                                   // a slash that opens no comment
    {"package a", "a"},                                        // no ";" before the end
    {"package a/", "a/"},                                      // a slash at the very end
    {"package;", ""},                                          // no blank after the keyword
    {"package/* c */a;", ""},
    {"packages a;", ""},
    {"pack/**/age a;", ""},
    {"class A { package a; }", ""},                            // the default package
    {"/* open", ""},
    {"", ""},
    {"package \x83Q\x81[\x83\x80;", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"},  // "ゲーム", Shift-JIS
};

TEST(TCjavaPackageTest, DeclarationAtTheHead) {
  TCencoding utf8("UTF-8", TCencoding::Unconvertible::Keep);
  for (const PackageCase& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.package, TCjavaPackage::of(c.text, utf8));
  }
}

// Only the head is read: a file of any size, or a device that never ends, costs
// the bytes up to the declaration (it was read whole, and /dev/zero ended the tool
// by an uncaught std::bad_alloc).
TEST(TCjavaPackageTest, ReadsOnlyTheHead) {
  TCencoding utf8("UTF-8", TCencoding::Unconvertible::Keep);
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::string path = dir.file("Main.java");
  TempDir::writeFile(path, std::string(100000, '\n') + "package far.away;" + std::string(100000, 'x'));
  std::string package = "unchanged";
  EXPECT_EQ(1, TCjavaPackage::read(path, utf8, &package));
  EXPECT_EQ("far/away", package);
  EXPECT_EQ(1, TCjavaPackage::read("/dev/zero", utf8, &package));
  EXPECT_EQ("", package);
  package = "unchanged";
  EXPECT_EQ(0, TCjavaPackage::read(dir.file("missing.java"), utf8, &package));
  TempDir::writeFile(path, "package " + std::string(70000, 'a'));  // longer than any class name
  EXPECT_EQ(0, TCjavaPackage::read(path, utf8, &package));
  EXPECT_EQ("unchanged", package);
}

}  // namespace
