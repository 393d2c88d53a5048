// rename/TCrenameTable_test.cpp: the name generator, the reserved set, the rename
// map and its code order (TCrenameTable_fixed_test.cpp has the fixed set).
#include "rename/TCrenameTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/support/KeyText.h"

namespace {

// The name depends on the counter value alone, not on any table, so the tests below use it to work
// out what a table must have drawn.
std::string nameOf(uint32_t counter) {
  TCstring out;
  TCrenameTable::nameFor(counter, &out);
  return out.narrow();
}

// Renames `text` in `table` and returns the new name in narrow form.
std::string renameText(TCrenameTable* table, const char* text) {
  TCstring name(text);
  return narrowOf(table->rename(&name));
}

void reserveText(TCrenameTable* table, const char* text) {
  TCstring name(text);
  table->reserve(&name);
}

// A distinct source name for each k.
std::string sourceFor(uint32_t k) { return "v" + std::to_string(k); }

// One of the keywords every table starts with reserved.
bool isKeyword(const std::string& s) {
  // Built once, on the first call, from the table's own keyword list; the scale test calls this
  // for every counter value it drew.
  static const std::unordered_set<std::string> keywords(std::begin(TCrenameTable::kKeywords),
                                                        std::end(TCrenameTable::kKeywords));
  return keywords.count(s) != 0;
}

}  // namespace

// Up to 26 the counter picks one character. From 27 on, 26 is added first: 27 becomes 53, which is
// 53 * 1 + 0, so "_" then index 1 of the second alphabet, "0". For 3313 the sum is 3339 = 53 * 63,
// which leaves 0, then 63 = 63 * 1 + 0, giving "__0".
TEST(TCrenameTableGenerator, NamesForCounterValues) {
  struct Row {
    uint32_t counter;
    const char* name;
  };
  const Row rows[] = {
      {0, "_"},      {1, "A"},      {2, "B"},      {26, "Z"},     {27, "_0"},
      {28, "A0"},    {53, "Z0"},    {54, "a0"},    {79, "z0"},    {80, "_1"},
      {81, "A1"},    {133, "_2"},   {504, "_9"},   {557, "_a"},   {1882, "_z"},
      {1935, "_A"},  {3260, "_Z"},  {3312, "zZ"},  {3313, "__0"}, {3314, "A_0"},
      {3366, "_00"}, {210330, "zZZ"}, {210331, "___0"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(nameOf(row.counter), row.name) << "counter " << row.counter;
  }
}

TEST(TCrenameTableGenerator, LengthBoundaries) {
  struct Row {
    uint32_t first;
    uint32_t last;
    uint32_t length;
  };
  // The last value of a length is one below a product of the alphabet sizes, less the 26 added: 53
  // * 63 - 1 - 26 = 3312 and 53 * 63 * 63 - 1 - 26 = 210330.
  const Row rows[] = {{0, 26, 1}, {27, 3312, 2}, {3313, 210330, 3}, {210331, 210400, 4}};
  for (const Row& row : rows) {
    for (uint32_t c = row.first; c <= row.last; ++c) {
      ASSERT_EQ(nameOf(c).size(), row.length) << "counter " << c;
    }
  }
  // Two-character names never end in the underscore; no single lower-case letter.
  for (uint32_t c = 27; c <= 3312; ++c) ASSERT_NE(nameOf(c)[1], '_') << "counter " << c;
  // A single a to z would need a sum of 27 to 52. Counters up to 26 stay below that range and the
  // added 26 lifts 27 to 53, so it is jumped over.
  for (uint32_t c = 0; c <= 26; ++c) {
    char ch = nameOf(c)[0];
    ASSERT_FALSE(ch >= 'a' && ch <= 'z') << "counter " << c;
  }
}

TEST(TCrenameTableGenerator, KeywordCounterValues) {
  struct Row {
    uint32_t counter;
    const char* keyword;
  };
  // For 857 the sum is 883 = 53 * 16 + 35: index 35 of the first alphabet is "i" and index 16 of
  // the second is "f". A table has to discard these values, since its constructor reserves the
  // keywords.
  const Row rows[] = {{857, "if"},     {1329, "do"},     {94823, "for"},
                      {101451, "int"}, {110996, "new"},  {118369, "try"}};
  for (const Row& row : rows) {
    EXPECT_EQ(nameOf(row.counter), row.keyword) << "counter " << row.counter;
  }
}

TEST(TCrenameTableGenerator, ReplacesOutAndLargestCounter) {
  // Starts with a longer text, so the length check below shows that the old content is replaced
  // and not appended to or partly kept.
  TCstring out("something long");
  TCrenameTable::nameFor(1, &out);
  EXPECT_EQ(std::string(out.narrow()), "A");
  EXPECT_EQ(out.length(), 1u);
  // n = 0xFFFFFFFF + 26 wraps in 32 bits; the name stays within the alphabets.
  TCrenameTable::nameFor(0xFFFFFFFFu, &out);
  // The wrapped sum is 25, a single character; the upper bound is kLongestName, which also sizes
  // the buffer the TCstring form of nameFor() uses.
  EXPECT_GE(out.length(), 1u);
  EXPECT_LE(out.length(), 6u);
}

TEST(TCrenameTableGenerator, FirstThreeHundredThousandDistinctAndIdentifiers) {
  std::unordered_set<std::string> seen;
  // 300000 lies past 210330, the last three-character value, so names of one to four characters
  // are all covered.
  for (uint32_t c = 0; c < 300000; ++c) {
    std::string name = nameOf(c);
    ASSERT_FALSE(name.empty());
    char first = name[0];
    // A digit is refused in first place because a Java identifier cannot start with one; the
    // second alphabet has digits, the first has none.
    ASSERT_TRUE(first == '_' || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
        << "counter " << c;
    for (char ch : name) {
      ASSERT_TRUE(ch == '_' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') ||
                  (ch >= 'a' && ch <= 'z'))
          << "counter " << c;
    }
    ASSERT_TRUE(seen.insert(name).second) << "duplicate at counter " << c << ": " << name;
  }
}

TEST(TCrenameTableRename, FirstFiveNames) {
  TCrenameTable table;
  EXPECT_EQ(table.nameCounter(), 0u);
  EXPECT_EQ(table.count(), 0u);
  const char* sources[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
  const char* expected[] = {"_", "A", "B", "C", "D"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(renameText(&table, sources[i]), expected[i]) << sources[i];
  }
  EXPECT_EQ(table.nameCounter(), 5u);
  EXPECT_EQ(table.count(), 5u);
}

TEST(TCrenameTableRename, SameNameAgainSameResultCounterUnchanged) {
  TCrenameTable table;
  TCstring score("score");
  std::string_view first = table.rename(&score);
  // An empty view here would make the pointer comparison below meaningless.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(narrowOf(first), "_");
  EXPECT_EQ(renameText(&table, "other"), "A");
  uint32_t counter = table.nameCounter();

  TCstring again("score");
  std::string_view second = table.rename(&again);
  // Compares addresses, not just text: the second call must return the stored bytes, even though
  // another name was added in between. Callers may keep the view for as long as the table exists.
  EXPECT_EQ(second.data(), first.data());
  EXPECT_EQ(narrowOf(second), "_");
  EXPECT_EQ(table.nameCounter(), counter);
  EXPECT_EQ(table.count(), 2u);
}

TEST(TCrenameTableRename, CaseSensitive) {
  TCrenameTable table;
  EXPECT_EQ(renameText(&table, "score"), "_");
  EXPECT_EQ(renameText(&table, "Score"), "A");
  EXPECT_EQ(table.count(), 2u);
}

// Each table has its own counter, map and reserved set. "B" is reserved for functions only, so the
// third function name moves on to "C" while the third variable name is still "B".
TEST(TCrenameTableRename, TablesAreIndependent) {
  TCrenameTable functions;
  TCrenameTable variables;
  EXPECT_EQ(renameText(&functions, "draw"), "_");
  EXPECT_EQ(renameText(&variables, "score"), "_");
  EXPECT_EQ(renameText(&variables, "draw"), "A");
  EXPECT_EQ(renameText(&functions, "score"), "A");
  reserveText(&functions, "B");
  EXPECT_EQ(renameText(&functions, "x"), "C");
  EXPECT_EQ(renameText(&variables, "x"), "B");
}

TEST(TCrenameTableReserve, ReservedNamesAreSkippedAndUseUpTheirValues) {
  TCrenameTable table;
  reserveText(&table, "A");
  reserveText(&table, "B");
  EXPECT_EQ(renameText(&table, "one"), "_");
  EXPECT_EQ(renameText(&table, "two"), "C");
  EXPECT_EQ(renameText(&table, "three"), "D");
  // Three names used five values: 0 gave "_", 1 and 2 were drawn and discarded as "A" and "B", and
  // 3 and 4 gave "C" and "D".
  EXPECT_EQ(table.nameCounter(), 5u);
}

// A source already in the map is answered before the reserved set is looked at, so a later reserve
// cannot change a replacement that may already have been written out. Only "z", which is new, has
// to step over "B".
TEST(TCrenameTableReserve, ReservingAGeneratedNameKeepsTheEarlierReplacement) {
  TCrenameTable table;
  EXPECT_EQ(renameText(&table, "x"), "_");
  EXPECT_EQ(renameText(&table, "y"), "A");
  reserveText(&table, "_");
  reserveText(&table, "A");
  reserveText(&table, "B");
  EXPECT_EQ(renameText(&table, "x"), "_");
  EXPECT_EQ(renameText(&table, "y"), "A");
  EXPECT_EQ(renameText(&table, "z"), "C");  // B reserved after it was free
  EXPECT_EQ(table.count(), 3u);
}

TEST(TCrenameTableReserve, ReservingTwiceOrAKeywordAgainChangesNothing) {
  TCrenameTable table;
  reserveText(&table, "A");
  reserveText(&table, "A");
  reserveText(&table, "if");
  EXPECT_EQ(renameText(&table, "a"), "_");
  EXPECT_EQ(renameText(&table, "b"), "B");
  // Values 0, 1 and 2 were drawn, with "A" discarded once. Reserving it twice must not cost a
  // second value.
  EXPECT_EQ(table.nameCounter(), 3u);
}

// The reserved set is checked against new names only, never against the source, so a marked name
// that is a keyword or reserved is still replaced.
TEST(TCrenameTableRename, KeywordOrReservedSourceIsRenamedLikeAnyOther) {
  struct Row {
    const char* reserveFirst;  // nullptr: reserve nothing
    const char* source;
    const char* expected;
  };
  const Row rows[] = {
      {nullptr, "int", "_"},
      {nullptr, "while", "_"},
      {"foo", "foo", "_"},
  };
  for (const Row& row : rows) {
    TCrenameTable table;
    if (row.reserveFirst != nullptr) reserveText(&table, row.reserveFirst);
    EXPECT_EQ(renameText(&table, row.source), row.expected) << row.source;
  }
}

TEST(TCrenameTableRename, SkippedKeywordsInATable) {
  // Draw names in one table up to past "try" (counter 118369) and check that the
  // sequence is exactly the generator's sequence with the keyword values left out.
  TCrenameTable table;
  // The values found in KeywordCounterValues. A change to either alphabet or to the added 26 moves
  // them, and both tests then need new numbers.
  const std::set<uint32_t> skipped = {857, 1329, 94823, 101451, 110996, 118369};
  std::vector<std::string> names;
  // Stops once value 118370 has been drawn, one past "try", so the last keyword is followed by an
  // ordinary name.
  while (table.nameCounter() <= 118370) {
    std::string source = sourceFor(static_cast<uint32_t>(names.size()));
    names.push_back(renameText(&table, source.c_str()));
  }
  uint32_t counter = 0;
  // The loop's own step moves past the value just used, then the inner loop jumps over keyword
  // values, so counter is the value names[k] must have come from.
  for (size_t k = 0; k < names.size(); ++k, ++counter) {
    while (skipped.count(counter) != 0) ++counter;
    ASSERT_EQ(names[k], nameOf(counter)) << "distinct name " << (k + 1);
  }
  // After the last name the counter has moved one further, which is where the table's counter
  // stands too, so no value was drawn without being accounted for.
  EXPECT_EQ(counter, table.nameCounter());

  struct Row {
    size_t ordinal;  // 1-based: the ordinal-th distinct name of the table
    const char* name;
  };
  // The 857th name comes from value 856, since values start at 0. Value 857 is "if", so the 858th
  // name comes from value 858, "jf"; from there ordinal and value are equal until "do" is skipped.
  const Row rows[] = {{857, "hf"}, {858, "jf"}, {859, "kf"}};
  for (const Row& row : rows) EXPECT_EQ(names[row.ordinal - 1], row.name) << row.ordinal;
  EXPECT_EQ(names[1328 - 1], nameOf(1328));  // one value (857) skipped before it
  EXPECT_EQ(names[1329 - 1], nameOf(1330));  // "do" at 1329 is skipped
}

TEST(TCrenameTableRename, CounterAfterTheEightHundredFiftyEighthName) {
  TCrenameTable table;
  // Uses up values 0 to 856 without meeting a keyword, so the next draw is the one that hits "if".
  for (uint32_t k = 0; k < 857; ++k) renameText(&table, sourceFor(k).c_str());
  EXPECT_EQ(table.nameCounter(), 857u);
  EXPECT_EQ(renameText(&table, "n858"), "jf");
  EXPECT_EQ(table.nameCounter(), 859u);  // 857 ("if") was drawn and discarded
  EXPECT_EQ(renameText(&table, "n859"), "kf");
  EXPECT_EQ(table.nameCounter(), 860u);
}

TEST(TCrenameTableRename, EmptyAndNullNames) {
  TCrenameTable table;
  TCstring empty;
  TCstring emptied("abc");
  // A string that had text and lost it must count as empty just like one that never had any,
  // because rename() and reserve() test the length.
  emptied.dropFront(3);
  EXPECT_TRUE(table.rename(nullptr).empty());
  EXPECT_TRUE(table.rename(&empty).empty());
  EXPECT_TRUE(table.rename(&emptied).empty());
  EXPECT_TRUE(table.renameKey("").empty());
  table.reserve(nullptr);
  table.reserve(&empty);
  table.reserve(&emptied);
  EXPECT_EQ(table.count(), 0u);
  EXPECT_EQ(table.nameCounter(), 0u);
  EXPECT_TRUE(table.entry(0).source.empty());
  // The name is "_", from value 0, so none of the calls above used up a value.
  EXPECT_EQ(renameText(&table, "a"), "_");
}

// Sources sort by character code: digits, capitals, underscore, small letters, then single bytes
// above them such as 0xB1, and a shorter name before a longer one that begins with it.
TEST(TCrenameTableOrder, CodeOrderOfTheMap) {
  struct Row {
    std::vector<std::string> sources;  // in the order they are met
    std::vector<std::string> listed;   // entry(0), entry(1), ...
  };
  const Row rows[] = {
      {{"b", "B", "_x", "a1"}, {"B", "_x", "a1", "b"}},
      {{"abc", "ab", "a", "abd"}, {"a", "ab", "abc", "abd"}},
      {{"z", "_", "Z", "9", "0a"}, {"0a", "9", "Z", "_", "z"}},
      // 0x82A0 (double-byte) orders after every single-byte character.
      {{"\x82\xA0", "z", "\xB1"}, {"z", "\xB1", "\x82\xA0"}},
  };
  for (const Row& row : rows) {
    TCrenameTable table;
    std::vector<std::string> newNames;
    // Runs parallel to row.sources, so the position of a source there also finds the name it was
    // given.
    for (const std::string& s : row.sources) newNames.push_back(renameText(&table, s.c_str()));
    ASSERT_EQ(table.count(), row.listed.size());
    for (uint32_t i = 0; i < table.count(); ++i) {
      TCrenameEntry e = table.entry(i);
      EXPECT_EQ(narrowOf(e.source), row.listed[i]) << "index " << i;
      // The entry's new name is the one rename handed out for that source.
      size_t met = 0;
      while (row.sources[met] != row.listed[i]) ++met;
      EXPECT_EQ(narrowOf(e.newName), newNames[met]) << "index " << i;
    }
    // The first index past the end gives an empty entry, not a repeat of the last one.
    EXPECT_TRUE(table.entry(table.count()).source.empty());
  }
}

TEST(TCrenameTableOrder, OrderStaysRightWhenEntriesAreAddedAfterReading) {
  TCrenameTable table;
  renameText(&table, "m");
  renameText(&table, "c");
  // Reading here makes the table sort "c" and "m" at once, so "a" and "z" must later be merged
  // around an order that already exists.
  EXPECT_EQ(narrowOf(table.entry(0).source), "c");
  renameText(&table, "a");
  renameText(&table, "z");
  renameText(&table, "c");  // again: no new entry
  const char* listed[] = {"a", "c", "m", "z"};
  ASSERT_EQ(table.count(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(narrowOf(table.entry(i).source), listed[i]) << "index " << i;
  }
  // New names follow the order met, not the listed order: m, c, a, z got _, A, B, C, so "a" at
  // index 0 has "B" and "z" at index 3 has "C".
  EXPECT_EQ(narrowOf(table.entry(0).newName), "B");
  EXPECT_EQ(narrowOf(table.entry(3).newName), "C");
}

TEST(TCrenameTableOrder, EntryOutOfRange) {
  TCrenameTable table;
  EXPECT_TRUE(table.entry(0).source.empty());
  renameText(&table, "x");
  EXPECT_EQ(narrowOf(table.entry(0).source), "x");
  EXPECT_TRUE(table.entry(table.count()).source.empty());
  // The largest index is refused by the same comparison with the count, before the sorted order is
  // looked at.
  EXPECT_TRUE(table.entry(0xFFFFFFFFu).newName.empty());
}

TEST(TCrenameTableScale, ThreeHundredThousandDistinctNames) {
  TCrenameTable table;
  const uint32_t total = 300000;
  auto start = std::chrono::steady_clock::now();
  // Holds the views themselves and not copies, so the checks after the loop would notice if growth
  // of the table had moved the stored names.
  std::vector<std::string_view> handed;
  handed.reserve(total);
  for (uint32_t k = 0; k < total; ++k) {
    TCstring source(sourceFor(k).c_str());
    handed.push_back(table.rename(&source));
    ASSERT_FALSE(handed.back().empty());
  }
  ASSERT_EQ(table.count(), total);

  // Every generated name is distinct and none is a keyword: of the keywords only
  // if, do, for, int, new and try have the shape of a name drawn this early.
  std::unordered_set<std::string> seen;
  uint32_t keywordValues = 0;
  for (uint32_t c = 0; c < table.nameCounter(); ++c) {
    // Counts the keywords among all values drawn, straight from the generator, so the expected
    // counter does not rest on the table's own skipping.
    if (isKeyword(nameOf(c))) ++keywordValues;
  }
  for (std::string_view name : handed) {
    std::string s = narrowOf(name);
    ASSERT_FALSE(isKeyword(s)) << s;
    ASSERT_TRUE(seen.insert(s).second) << "duplicate " << s;
  }
  // Only keyword values were discarded.
  EXPECT_EQ(table.nameCounter(), total + keywordValues);
  EXPECT_EQ(keywordValues, 6u);

  // The names handed out stay valid and asking again returns them.
  for (uint32_t k = 0; k < total; k += 997) {
    TCstring source(sourceFor(k).c_str());
    EXPECT_EQ(table.rename(&source).data(), handed[k].data()) << k;
  }
  EXPECT_EQ(table.count(), total);

  // The map is listed in code order and holds every source once.
  TCrenameEntry previous = table.entry(0);
  for (uint32_t i = 1; i < table.count(); ++i) {
    TCrenameEntry e = table.entry(i);
    TCstring a, b;
    TCnameKey::decode(previous.source, &a);
    TCnameKey::decode(e.source, &b);
    // The result is 1 when the left string comes first, the opposite sign to strcmp; the table's
    // own sort tests for a positive result in the same way. Equal neighbours would not give 1, so
    // this also proves that no source is listed twice.
    ASSERT_EQ(a.compare(b), 1) << "index " << i;
    previous = e;
  }
  EXPECT_TRUE(table.entry(total).source.empty());
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The time is only recorded in the test report; no limit is checked, so a slow machine does not
  // fail the test.
  RecordProperty("seconds", std::to_string(seconds));
}

TEST(TCrenameTableScale, DoubleByteAndLongSources) {
  TCrenameTable table;
  std::string longName(5000, 'q');
  EXPECT_EQ(renameText(&table, "\x93\xBE\x93\x5F"), "_");  // two double-byte codes
  EXPECT_EQ(renameText(&table, longName.c_str()), "A");
  EXPECT_EQ(renameText(&table, "\x93\xBE\x93\x5F"), "_");
  EXPECT_EQ(renameText(&table, longName.c_str()), "A");
  ASSERT_EQ(table.count(), 2u);
  // The long name was met second but is listed first, because "q" is a single-byte character and
  // sorts before the double-byte codes. It also comes back whole, all 5000 bytes.
  EXPECT_EQ(narrowOf(table.entry(0).source), longName);
  EXPECT_EQ(narrowOf(table.entry(1).source), "\x93\xBE\x93\x5F");
}

TEST(TCrenameTableUses, GeneratedEntriesCountEveryRename) {
  TCrenameTable table;
  for (const char* name : {"b", "a", "b", "b"}) renameText(&table, name);
  // Index 0 is "a", renamed once; index 1 is "b", whose first rename and two repeats make 3.
  EXPECT_EQ(1u, table.entry(0).uses);
  EXPECT_EQ(3u, table.entry(1).uses);
}

TEST(TCrenameTableReserve, ReservedNamesAreListedKeywordsFirst) {
  TCrenameTable table;
  TCstring x("x"), again("abstract");
  table.reserve(&x);
  table.reserve(&again);
  // 48 keywords and "x". Reserving "abstract" again adds nothing, so "x" is at index 48, right
  // after the keywords, and 49 is the first index out of range.
  ASSERT_EQ(49u, table.reservedCount());
  EXPECT_EQ("abstract", table.reservedName(0));
  EXPECT_EQ("x", table.reservedName(48));
  EXPECT_TRUE(table.reservedName(49).empty());
}
