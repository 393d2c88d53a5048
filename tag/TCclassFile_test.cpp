// tag/TCclassFile_test.cpp: class files built byte by byte: what is read from
// them (class name, SourceFile), constants of every kind, the faults that make a
// class be refused (every truncation among them), adding and replacing the
// SourceDebugExtension with the rest kept, the size and pool limits, and modified
// UTF-8.
#include "tag/TCclassFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tag/ClassBytes.h"

namespace {

using namespace classbytes;

std::string parseError(const std::string& bytes) {
  TCclassFile cls;
  std::string error;
  return cls.parse(bytes, &error) ? "parsed" : error;
}

// The class with text installed, parsed again: "NAME|SOURCE|EXTENSION".
std::string installed(const std::string& bytes, const std::string& text, std::string* out) {
  TCclassFile cls;
  std::string error;
  if (!cls.parse(bytes, &error)) return "first parse: " + error;
  if (!cls.withDebugExtension(text, out, &error)) return "install: " + error;
  TCclassFile again;
  if (!again.parse(*out, &error)) return "second parse: " + error;
  std::string_view extension = "(none)";
  again.debugExtension(&extension);
  return std::string(again.className()) + "|" + std::string(again.sourceFile()) + "|" +
         std::string(extension);
}

TEST(TCclassFileTest, ReadsNameAndSourceFile) {
  TCclassFile cls;
  std::string error;
  ASSERT_TRUE(cls.parse(ClassBytes().bytes(), &error)) << error;
  EXPECT_EQ("app/Main", cls.className());
  EXPECT_EQ("Main.java", cls.sourceFile());
  std::string_view text;
  EXPECT_FALSE(cls.debugExtension(&text));

  ClassBytes bare;  // compiled with -g:none: no SourceFile
  bare.attributes = u16(0);
  ASSERT_TRUE(cls.parse(bare.bytes(), &error)) << error;
  EXPECT_EQ("", cls.sourceFile());
}

// One constant of every kind, fields and methods with attributes, an interface:
// all read, and the installed class reads again with everything in place.
TEST(TCclassFileTest, EveryConstantKind) {
  ClassBytes c;
  unsigned name = c.add(utf8("x"));
  unsigned type = c.add(utf8("I"));
  unsigned nat = c.add(ref(12, name) + u16(type));
  unsigned field = c.add(ref(9, 2) + u16(nat));
  unsigned method = c.add(ref(10, 2) + u16(nat));
  unsigned imethod = c.add(ref(11, 4) + u16(nat));
  c.add("\x03" + u32(7));
  c.add("\x04" + u32(0x3F800000));
  c.add("\x05" + u32(1) + u32(2), 2);
  c.add("\x06" + u32(0) + u32(0), 2);
  c.add(ref(8, name));
  c.add(std::string("\x0F\x01") + u16(field));    // getfield
  c.add(std::string("\x0F\x06") + u16(method));   // invokestatic of a class method
  c.add(std::string("\x0F\x06") + u16(imethod));  // ... and of an interface method
  c.add(std::string("\x0F\x09") + u16(imethod));  // invokeinterface
  c.add(ref(16, type));
  c.add(ref(17, 0) + u16(nat));
  c.add(ref(18, 0) + u16(nat));
  c.add(ref(19, name));
  c.add(ref(20, name));
  unsigned code = c.add(utf8("Code"));
  std::string member = u16(0) + u16(name) + u16(type) + u16(1) + u16(code) + u32(3) + "abc";
  c.members = u16(1) + u16(4) + u16(1) + member + u16(2) + member + member;
  std::string out;
  EXPECT_EQ("app/Main|Main.java|SMAP", installed(c.bytes(), "SMAP", &out));
}

struct FaultCase {
  const char* what;
  std::string bytes;
  const char* error;
};

ClassBytes withPool(std::vector<std::string> extra, unsigned extraSlots) {
  ClassBytes c;
  for (std::string& e : extra) c.pool.push_back(e);
  c.slots += extraSlots;
  return c;
}

std::string replaced(std::string bytes, size_t at, const std::string& with) {
  return bytes.replace(at, with.size(), with);
}

const std::string kGood = ClassBytes().bytes();

const FaultCase kFaults[] = {
    {"no bytes", "", "not a class file"},
    {"another magic number", replaced(kGood, 0, "\xCA\xFE\xBA\xBF"), "not a class file"},
    {"a version before Java 1.0", replaced(kGood, 6, u16(44)), "class file version 44"},
    {"an empty pool", replaced(kGood, 8, u16(0)), "the constant pool has no size"},
    {"a tag no class file has", withPool({"\x02" + u16(0)}, 1).bytes(),
     "unknown constant pool tag 2 at entry 7"},
    {"a tag of a later class file", withPool({"\x15" + u16(0)}, 1).bytes(),
     "unknown constant pool tag 21 at entry 7"},
    {"a class naming no string", withPool({"\x03" + u32(0), ref(7, 7)}, 2).bytes(),
     "constant pool entry 8 is malformed"},
    {"a reference past the pool", withPool({ref(8, 99)}, 1).bytes(),
     "constant pool entry 7 is malformed"},
    {"a reference to the slot after a Long",
     withPool({"\x05" + u32(0) + u32(0), ref(8, 8)}, 3).bytes(),
     "constant pool entry 9 is malformed"},
    {"a Long in the last slot", withPool({"\x05" + u32(0) + u32(0)}, 1).bytes(),
     "a Long or a Double fills the last pool entry"},
    {"a NUL byte in a string", withPool({utf8(std::string("a\0b", 3))}, 1).bytes(),
     "constant pool entry 7 is malformed"},
    {"four-byte UTF-8 in a string", withPool({utf8("\xF0\x9F\x98\x80")}, 1).bytes(),
     "constant pool entry 7 is malformed"},
    {"a string cut inside a character", withPool({utf8("a\xE3\x81")}, 1).bytes(),
     "constant pool entry 7 is malformed"},
    {"a method handle of kind 10", withPool({std::string("\x0F\x0A") + u16(2)}, 1).bytes(),
     "constant pool entry 7 is malformed"},
    {"a method handle of a field kind naming a class",
     withPool({std::string("\x0F\x01") + u16(2)}, 1).bytes(), "constant pool entry 7 is malformed"},
    {"a byte after the class", kGood + "x", "bytes after the end of the class"},
    {"an attribute named by a class", replaced(kGood, kGood.size() - 8, u16(2)),
     "an attribute name is no string"},
    {"an attribute longer than the file", replaced(kGood, kGood.size() - 6, u32(3)),
     "the file ends inside an attribute"},
    {"a SourceFile of three bytes",
     kGood.substr(0, kGood.size() - 8) + u16(5) + u32(3) + u16(6) + "x",
     "malformed SourceFile attribute"},
};

TEST(TCclassFileTest, RefusesDamagedClasses) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.error, parseError(c.bytes));
  }
  ClassBytes twice;
  twice.attributes = u16(2) + u16(5) + u32(2) + u16(6) + u16(5) + u32(2) + u16(6);
  EXPECT_EQ("malformed SourceFile attribute", parseError(twice.bytes()));
  ClassBytes field;
  field.members = u16(0) + u16(1) + u16(0) + u16(0) + u16(1) + u16(0) + u16(0);
  EXPECT_EQ("a name or descriptor of the fields is no string", parseError(field.bytes()));
  ClassBytes interface;
  interface.members = u16(1) + u16(1) + u16(0) + u16(0);
  EXPECT_EQ("an interface is no class constant", parseError(interface.bytes()));
}

// Every byte counts: no shorter prefix of a class is a class.
TEST(TCclassFileTest, RefusesEveryTruncation) {
  ClassBytes c;
  c.add("\x05" + u32(1) + u32(2), 2);
  unsigned code = c.add(utf8("Code"));
  c.members =
      u16(0) + u16(0) + u16(1) + u16(0) + u16(1) + u16(1) + u16(1) + u16(code) + u32(2) + "ab";
  std::string bytes = c.bytes();
  ASSERT_EQ("parsed", parseError(bytes));
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_NE("parsed", parseError(bytes.substr(0, n)));
  }
}

TEST(TCclassFileTest, AddsTheAttributeAndKeepsTheRest) {
  std::string before = ClassBytes().bytes();
  std::string out;
  ASSERT_EQ("app/Main|Main.java|SMAP\n*E\n", installed(before, "SMAP\n*E\n", &out));
  // The pool grows by one name at its end; everything up to it stays, and so do
  // the header and the SourceFile attribute after it.
  std::string name = utf8("SourceDebugExtension");
  size_t poolEnd = before.size() - 22;  // then flags, classes, members: 12 bytes
  EXPECT_EQ(u16(8), out.substr(8, 2));
  EXPECT_EQ(before.substr(10, poolEnd - 10), out.substr(10, poolEnd - 10));
  EXPECT_EQ(name, out.substr(poolEnd, name.size()));
  EXPECT_EQ(before.substr(poolEnd, 12) + u16(2) + before.substr(poolEnd + 14) + u16(7) + u32(8) +
                "SMAP\n*E\n",
            out.substr(poolEnd + name.size()));
}

TEST(TCclassFileTest, ReplacesTheAttribute) {
  std::string first, second, direct;
  ASSERT_EQ("app/Main|Main.java|old", installed(ClassBytes().bytes(), "old", &first));
  ASSERT_EQ("app/Main|Main.java|new", installed(first, "new", &second));
  // The name already in the pool is used again: the same bytes as a first install.
  ASSERT_EQ("app/Main|Main.java|new", installed(ClassBytes().bytes(), "new", &direct));
  EXPECT_EQ(direct, second);

  // Two of them (which no compiler writes) become one.
  ClassBytes c;
  unsigned name = c.add(utf8("SourceDebugExtension"));
  c.attributes =
      u16(3) + u16(name) + u32(1) + "a" + u16(5) + u32(2) + u16(6) + u16(name) + u32(1) + "b";
  std::string out;
  ASSERT_EQ("app/Main|Main.java|new", installed(c.bytes(), "new", &out));
  EXPECT_EQ(u16(2) + u16(5) + u32(2) + u16(6) + u16(name) + u32(3) + "new",
            out.substr(out.size() - 19));
}

TEST(TCclassFileTest, LimitsLeaveTheClassAlone) {
  TCclassFile cls;
  std::string error;
  ASSERT_TRUE(cls.parse(ClassBytes().bytes(), &error));
  std::string out = "untouched";
  std::string limit(TCclassFile::kMaxDebugExtension, 'x');
  EXPECT_TRUE(cls.withDebugExtension(limit, &out, &error));
  out = "untouched";
  EXPECT_FALSE(cls.withDebugExtension(limit + "x", &out, &error));
  EXPECT_EQ("the source map takes 65536 bytes, more than the 65535 a class file may hold", error);
  EXPECT_EQ("untouched", out);

  ClassBytes full;  // 65,535 slots: the largest pool, with no room for a name
  while (full.slots < 0xFFFF) full.add("\x03" + u32(full.slots));
  ASSERT_TRUE(cls.parse(full.bytes(), &error)) << error;
  EXPECT_FALSE(cls.withDebugExtension("SMAP", &out, &error));
  EXPECT_EQ("the constant pool is full", error);
  EXPECT_EQ("untouched", out);
}

struct Utf8Case {
  std::string in;
  std::string out;
};

const Utf8Case kUtf8Cases[] = {
    {"plain", "plain"},
    {std::string("a\0b", 3),
     "a\xC0\x80"
     "b"},                                             // NUL takes two bytes
    {"\xE3\x81\x82", "\xE3\x81\x82"},                  // U+3042 as it is
    {"\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},  // U+1F600 as two surrogates
    {"\xFF", "\xC3\xBF"},                              // no UTF-8: taken as Latin-1
    {"\xE3\x81", "\xC3\xA3\xC2\x81"},                  // a cut character too
    {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},      // an encoded surrogate too
};

TEST(TCclassFileTest, ModifiedUtf8) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    TCclassFile::appendModifiedUtf8(c.in, &out);
    EXPECT_EQ(c.out, out);
  }
}

}  // namespace
