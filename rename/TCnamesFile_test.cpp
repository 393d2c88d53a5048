// rename/TCnamesFile_test.cpp: reading a names file: what a good file enters into
// the two tables, and which line a bad one is refused at.
#include "rename/TCnamesFile.h"

#include <gtest/gtest.h>

#include <string>

#include "rename/TCmapFile.h"
#include "rename/TCrenameTable.h"
#include "text/TCobjText.h"

namespace {

// Holds the line feed that ends the line, while TCmapFile::kRule does not: the reader compares
// whole lines with their ends already removed.
#define RULE "--------------------------------------------------------------------------------\n"
// "関数名変更数\t" and "変数名変更数\t"
#define FUNCTIONS "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"
#define VARIABLES "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8D\x58\x90\x94\t"

// Reading switches both tables to fixed names, and TCrenameTable has no call that switches back,
// so a fresh pair is needed for each file read.
struct Tables {
  TCrenameTable functions, variables;
};

// Returns what TCnamesFile::take returns: 0 for a good file, else the number from 1 of the wrong
// or missing line.
long take(const std::string& bytes, Tables* tables) {
  TCobjText text;
  text.loadBytes(bytes.data(), bytes.size());
  return TCnamesFile::take(text, &tables->functions, &tables->variables);
}

// What renaming each name gives in a table, "name=new" joined by ';' (- when refused).
std::string renamed(TCrenameTable* table, std::initializer_list<const char*> names) {
  std::string out;
  for (const char* name : names) {
    TCstring n(name);
    std::string_view r = table->rename(&n);
    out += std::string(out.empty() ? "" : ";") + name + "=" + (r.empty() ? "-" : std::string(r));
  }
  return out;
}

// In the line for "a-> b" the reader takes the last "-> " as the arrow, so the earlier one stays
// in the source and only the trailing filler is cut off. A name absent from its own list is
// refused even if the other list has it, as "greet" shows among the variables.
TEST(TCnamesFileTest, EntersBothListsAsFixedNames) {
  Tables t;
  // The double-byte source 名前 and one holding "-> " itself.
  ASSERT_EQ(0, take(RULE FUNCTIONS "2\n\tgreet    -> _\n\tfarewell -> A\n" RULE VARIABLES
                    "2\n\t\x96\xBC\x91O -> _\n\t\"a-> b\" -> B\n" RULE,
                    &t));
  EXPECT_EQ("farewell=A;greet=_;other=-", renamed(&t.functions, {"farewell", "greet", "other"}));
  EXPECT_EQ("\x96\xBC\x91O=_;\"a-> b\"=B;greet=-",
            renamed(&t.variables, {"\x96\xBC\x91O", "\"a-> b\"", "greet"}));
}

// The entries of a table's rename map, ascending by source, as the map writer lists them.
TCmapFile::List listOf(const TCrenameTable& table) {
  TCmapFile::List list;
  // The entries are views into the table, so the table must outlive the list.
  for (uint32_t i = 0; i < table.count(); ++i) list.push_back(table.entry(i));
  return list;
}

// The names are met as run, draw, x and so get _, A, B, but the map lists them as draw, run, x.
// The pairs must survive that reordering, since the reader goes by source and not by position.
TEST(TCnamesFileTest, ReadsWhatTheMapWriterWrites) {
  TCrenameTable functions, variables;
  for (const char* name : {"run", "draw", "x"}) {
    TCstring n(name);
    functions.rename(&n);
  }
  std::string bytes;
  TCmapFile::format(listOf(functions), listOf(variables), &bytes);
  Tables t;
  ASSERT_EQ(0, take(bytes, &t));
  EXPECT_EQ("draw=A;run=_;x=B", renamed(&t.functions, {"draw", "run", "x"}));
  // An empty list still refuses every name of its space.
  EXPECT_EQ("x=-", renamed(&t.variables, {"x"}));
}

TEST(TCnamesFileTest, RefusesTheFirstBadLine) {
  const std::string kGood = RULE FUNCTIONS "1\n\tf -> _\n" RULE VARIABLES "0\n" RULE;
  struct Case {
    const char* what;
    std::string bytes;
    long line;
  };
  const Case kCases[] = {
      {"good, CR LF line ends too", RULE FUNCTIONS "0\r\n" RULE VARIABLES "0\r\n" RULE, 0},
      {"empty file", "", 1},
      {"no rule first", FUNCTIONS "0\n", 1},
      {"a shorter rule", std::string(79, '-') + "\n", 1},
      {"lists swapped", RULE VARIABLES "0\n", 2},
      {"count not a number", RULE FUNCTIONS "x\n", 2},
      {"count with a sign", RULE FUNCTIONS "+1\n", 2},
      {"count past the lines", RULE FUNCTIONS "99999999999999999999\n", 2},
      {"fewer lines than counted", RULE FUNCTIONS "2\n\tf -> _\n" RULE, 4},
      {"more lines than counted", RULE FUNCTIONS "0\n\tf -> _\n", 3},
      {"no tab", RULE FUNCTIONS "1\nf -> _\n", 3},
      {"no arrow", RULE FUNCTIONS "1\n\tf _\n", 3},
      {"no filler", RULE FUNCTIONS "1\n\tf-> _\n", 3},
      {"empty source", RULE FUNCTIONS "1\n\t -> _\n", 3},
      {"new name not an identifier", RULE FUNCTIONS "1\n\tf -> a;b\n", 3},
      {"new name starts with a digit", RULE FUNCTIONS "1\n\tf -> 0a\n", 3},
      {"empty new name", RULE FUNCTIONS "1\n\tf -> \n", 3},
      {"source twice", RULE FUNCTIONS "2\n\tf -> _\n\tf -> A\n", 4},
      {"new name twice", RULE FUNCTIONS "2\n\tf -> _\n\tg -> _\n", 4},
      {"no last rule", RULE FUNCTIONS "0\n" RULE VARIABLES "0\n", 5},
      {"text after the last rule", kGood + "\n", 7},
      {"a second map", kGood + kGood, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // New tables for each case: pairs entered before a bad line stay in the set, and a leftover
    // "f" would make the next "f" a duplicate.
    Tables t;
    EXPECT_EQ(c.line, take(c.bytes, &t));
  }
}

TEST(TCnamesFileTest, CannotOpen) {
  Tables t;
  long bad = -1;
  // The file fails to load before any line is taken, so read() returns with bad and both tables
  // untouched.
  EXPECT_EQ(TCnamesFile::CannotOpen,
            TCnamesFile::read("/nonexistent/names", &t.functions, &t.variables, &bad));
}

}  // namespace
