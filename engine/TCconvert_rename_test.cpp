// engine/TCconvert_rename_test.cpp: rename markers (which tokens form the name, which
// table it goes to, what is output) and the reserve pragmas.
#include "engine/ConvertFixture.h"

namespace {

struct RenameCase {
  const char* source;  // the input text, named "m"
  const char* output;  // output lines joined with '|'
  const char* funcs;   // the function table's renames
  const char* vars;    // the variable table's renames
};

const RenameCase kCases[] = {
    {"$score = 0;", "|_ = 0;", "", "score->_"},
    {"$draw(g); $draw (h);", "|_(g); _ (h);", "draw->_", ""},
    {"$a=$b;", "|_=A;", "", "a->_;b->A"},
    {"$a $b", "|_ $b", "", "a->_"},  // the second marker is the following token
    {"$ x;", "|_;", "", "x->_"},
    {"@x = 1; @f();", "|_ = 1; _();", "f->_", "x->_"},  // @ works like $
    {"$f(); $v;", "|_(); _;", "f->_", "v->_"},          // two name spaces, both from _
    {"$v; $v; $w;", "|_; _; A;", "", "v->_;w->A"},
    {"$$x", "|_x", "", "$->_"},          // the second marker is the name
    {"$\"s\";", "|_;", "", "\"s\"->_"},  // any token can be the name
    {"$9 = 1;", "|_ = 1;", "", "9->_"},
    {"$int = 1;", "|_ = 1;", "", "int->_"},  // a keyword is renamed like any name
    // The token after the name is output as read, never acted on.
    {"#define M 1\n$v M", "|_ M", "", "v->_"},
    {"$v enum { A };", "|_ enum { A };", "", "v->_"},
    {"#define M $m\nM = 1;", "|_ = 1;", "", "m->_"},  // a marker from a macro acts
    // The end of the input: no name gives nothing; the blank run stays.
    {"x $", "|x ", "", ""},
    {"x $ ", "|x ", "", ""},
    {"$v ", "|_ ", "", "v->_"},
    {"@Override\nvoid f()", "|_|void f()", "", "Override->_"},
    // Read straight from the bytes where all of it is on the line, else token by
    // token: a tab and a control code before the deciding token, a literal, "*/",
    // a comment, bytes decoding drops, a double-byte character.
    {"$v\t\x01(x)", "|_\t\x01(x)", "v->_", ""},
    {"$v \"a\" x", "|_ \"a\" x", "", "v->_"},
    {"$v*/x", "|_*/x", "", "v->_"},
    {"$v /* c */ (x)", "|_  (x)", "v->_", ""},
    {"$v\x80(x)", "|_(x)", "v->_", ""},
    {"$v (\x80x)", "|_ (x)", "v->_", ""},
    {"$v \x82\xA0", "|_ \x82\xA0", "", "v->_"},
};

class RenameTest : public ConvertFixture {};

TEST_F(RenameTest, MarkedNamesGetShortNames) {
  for (const RenameCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.funcs, dump(*funcRenames_));
    EXPECT_EQ(c.vars, dump(*varRenames_));
  }
}

struct LineCase {
  const char* source;
  const char* output;
  const char* tags;
};

// Line breaks before the name go with the marker; those after it stay, emitted
// once the following token has been read.
TEST_F(RenameTest, LineBreaksAroundTheName) {
  const LineCase kCases[] = {
      {"a $\nv = 1;", "|a _ = 1;", "m\t|m\t:2"},
      {"$run\n(1);", "|_|(1);", "m\t|m\t:1|m\t:2"},
      {"$f\n\n\n(x)", "|_|||(x)", "m\t|m\t:3|m\t:3|m\t:3|m\t:4"},
      // The "#" after the line break is the following token, so no directive.
      {"$v\n#define X 1\nX", "|_|#define X 1|X", "m\t|m\t:1|m\t:2|m\t:3"},
  };
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.tags, tags());
  }
  convert("$run\n(1);");
  EXPECT_EQ("run->_", dump(*funcRenames_));
}

// What the reserve pragmas keep away from the generator, and from which table.
TEST_F(RenameTest, ReservePragmas) {
  const RenameCase kCases[] = {
      {"#pragma reserve _\n$a; $f();", "|A; A();", "f->A", "a->A"},
      {"#pragma reserve_func _\n$a; $f();", "|_; A();", "f->A", "a->_"},
      {"#pragma reserve_var _\n$a; $f();", "|A; _();", "f->_", "a->A"},
      {"#pragma reserve_var A\n$a; $b; $c; $f(); $g();", "|_; B; C; _(); A();", "f->_;g->A",
       "a->_;b->B;c->C"},
      {"#pragma reserve _, A, B\n$v;", "|C;", "", "v->C"},
      {"#pragma reserve 9_\n$v;", "|A;", "", "v->A"},                // 9 and _ are two tokens
      {"#pragma reserve \"_\" 1 \x83\x41\n$v;", "|_;", "", "v->_"},  // only names
      // Names are raw tokens: a macro name is reserved as written.
      {"#define K _\n#pragma reserve K\n$v;", "|_;", "", "v->_"},
      // Names renamed before the pragma keep their new names.
      {"$v;\n#pragma reserve _\n$v; $w;", "|_;|_; A;", "", "v->_;w->A"},
      // The pragma line leaves no line; a line feed run from a macro ends it.
      {"a\n#pragma reserve X\nb", "|a|b", "", ""},
      {"#define R #pragma reserve _\\\n\\\nq\nR\n$a;", "|q|A;", "", "a->A"},
  };
  for (const RenameCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.output, convert(c.source));
    EXPECT_EQ(c.funcs, dump(*funcRenames_));
    EXPECT_EQ(c.vars, dump(*varRenames_));
  }
}

// A pragma on the last line ends at the end of the input with its names reserved.
TEST_F(RenameTest, ReservePragmaOnTheLastLine) {
  convert("x\n#pragma reserve _ A");
  EXPECT_TRUE(succeeded());
  TCstring q("q");
  EXPECT_EQ("B", varRenames_->rename(&q));
  EXPECT_EQ("B", funcRenames_->rename(&q));
}

}  // namespace

namespace {

// A lead byte that ends its line is a code of its own; with a trail byte after it
// the two are one code. Their bytes begin alike but they are two names.
TEST_F(RenameTest, LeadByteOfItsOwnAndAPairAreTwoNames) {
  EXPECT_EQ("|_|;A;|_|;", convert("$\x81\n;$\x81\x40;\n$\x81\n;"));
  EXPECT_EQ("\x81->_;\x81\x40->A", dump(*varRenames_));
}

}  // namespace
