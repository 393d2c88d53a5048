// text/TCdefTable_test.cpp: the definition table: the TCstring::compare order of
// its listing, replacing a definition (its codes reused or moved), refused and
// absent names, removal, and a randomized check over table sizes 0 to 1000.
#include "text/TCdefTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

std::string narrow(std::u16string_view codes) {
  TCstring s;
  s.append(codes);
  return s.narrow();
}

// The table as "name(params)=value;..." in its sorted order.
std::string dump(const TCdefTable& table) {
  std::string out;
  for (const TCdefEntry* e : table.sorted()) {
    out += narrow(e->name()) + narrow(e->params()) + "=" + narrow(e->value()) + ";";
  }
  return out;
}

// The value of name, or "(absent)".
std::string valueOf(const TCdefTable& table, const char* name) {
  TCstring n(name);
  const TCdefEntry* e = table.entry(n.view());
  return e ? narrow(e->value()) : "(absent)";
}

// Adds name=value without parameters.
void add(TCdefTable* table, const char* name, const char* value) {
  TCstring n(name), v(value);
  table->add(&n, nullptr, &v);
}

struct OrderCase {
  std::vector<const char*> names;  // added in this order
  const char* listing;             // dump() afterwards, values are the names' indexes
};
const OrderCase kOrderCases[] = {
    {{"B", "A", "C"}, "A=1;B=0;C=2;"},
    {{"AB", "A"}, "A=1;AB=0;"},  // a name before every longer name it begins
    {{"a", "_a", "A", "1", "\x82\xA0", "Z"}, "1=3;A=2;Z=5;_a=1;a=0;\x82\xA0=4;"},
    {{"\x81\x40", "\xDF"}, "\xDF=1;\x81\x40=0;"},  // kana is one byte, before double-byte
    {{"x", "x", "y"}, "x=1;y=2;"},                 // the same name twice: one entry
};

TEST(TCdefTableTest, ListsInCompareOrder) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.listing);
    TCdefTable table;
    for (size_t i = 0; i < c.names.size(); ++i) add(&table, c.names[i], std::to_string(i).c_str());
    EXPECT_EQ(c.listing, dump(table));
  }
}

TEST(TCdefTableTest, AddingAgainReplacesParamsAndValue) {
  TCdefTable table;
  TCstring name("F"), params1("(x)"), value1("x+1"), value2("2");
  EXPECT_EQ(1, table.add(&name, &params1, &value1));
  EXPECT_EQ(1, table.add(&name, nullptr, &value2));
  EXPECT_EQ(1u, table.count());
  EXPECT_EQ("F=2;", dump(table));
  EXPECT_EQ(1, table.add(&name, &params1, nullptr));  // a null value stores ""
  EXPECT_EQ("F(x)=;", dump(table));
}

// A redefinition writes over its entry's codes when they fit and moves them when
// not; a removed entry's codes serve the next name.
TEST(TCdefTableTest, RedefinitionsAndReusedEntriesKeepTheirOwnCodes) {
  TCdefTable table;
  add(&table, "F", "long value of F");
  add(&table, "G", "g");
  add(&table, "F", "short");
  EXPECT_EQ("F=short;G=g;", dump(table));
  add(&table, "F", std::string(20000, 'x').c_str());  // a piece of its own
  add(&table, "F", "again longer than short");
  EXPECT_EQ("F=again longer than short;G=g;", dump(table));
  TCstring f("F");
  table.remove(&f);
  add(&table, "H", "a much longer value than F ever had here");
  add(&table, "I", "i");
  EXPECT_EQ("G=g;H=a much longer value than F ever had here;I=i;", dump(table));
}

// An entry is held as bytes when they decode to its codes again, else as codes;
// a redefinition may change the form, and either form lists and looks up alike.
TEST(TCdefTableTest, EntriesAreHeldAsBytesWhereTheyDecodeExactly) {
  TCdefTable table;
  TCstring a("A"), exact("x \x82\xA0 y"), lone, wideName;
  lone.append(uint32_t('v'));
  lone.append(uint32_t(0x82));  // a lead byte alone: no byte form decodes to it
  wideName.append(uint32_t(0x82A0));
  const TCdefEntry* e = table.put(&a, nullptr, &exact);
  ASSERT_NE(nullptr, e);
  EXPECT_TRUE(e->inBytes());
  EXPECT_EQ(5u, e->valueCodes());
  e = table.put(&a, nullptr, &lone);
  EXPECT_FALSE(e->inBytes());
  EXPECT_EQ(u"v\x82", e->value());
  EXPECT_FALSE(table.put(&wideName, nullptr, &exact)->inBytes());  // a name of one byte a code only
  e = table.putBytes("A", "(p)", "p \x82\xA0");
  EXPECT_TRUE(e->inBytes());
  EXPECT_EQ(e, table.entry(u"A"));
  EXPECT_EQ("p \x82\xA0", e->bytes(TCdefEntry::kValue));
  EXPECT_EQ("A(p)=p \x82\xA0;\x82\xA0=x \x82\xA0 y;", dump(table));
}

// Both forms of a name hash alike at every length: a name read as bytes finds
// one stored from codes and the other way round.
TEST(TCdefTableTest, LongNamesAreFoundInEitherForm) {
  for (size_t n : {1, 7, 8, 9, 64, 65, 200}) {
    SCOPED_TRACE(n);
    TCdefTable table;
    std::string bytes(n, 'Q'), other(n, 'R');
    TCstring name(bytes.c_str()), value("1");
    table.add(&name, nullptr, &value);
    table.putBytes(other, "", "2");
    EXPECT_NE(nullptr, table.entryAscii(bytes.data(), n));
    TCstring codes(other.c_str());
    ASSERT_NE(nullptr, table.entry(codes.view()));
    EXPECT_EQ(u"2", table.entry(codes.view())->value());
  }
}

TEST(TCdefTableTest, EmptyOrNullNameIsRefusedAndNeverFound) {
  TCdefTable table;
  add(&table, "A", "1");
  TCstring empty, value("v");
  EXPECT_EQ(0, table.add(&empty, nullptr, &value));
  EXPECT_EQ(0, table.add(nullptr, nullptr, &value));
  EXPECT_EQ("A=1;", dump(table));
  EXPECT_EQ(nullptr, table.entry(u""));
  EXPECT_EQ(nullptr, table.entryAscii("", 0));
  table.remove(&empty);
  table.remove(nullptr);
  EXPECT_EQ("A=1;", dump(table));
}

TEST(TCdefTableTest, EntryShowsNameParamsAndValue) {
  TCdefTable empty;
  EXPECT_EQ(nullptr, empty.entry(u"N"));
  TCdefTable table;
  TCstring name("N"), params("(p)"), value("v");
  table.add(&name, &params, &value);
  const TCdefEntry* e = table.entry(u"N");
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(u"N", e->name());
  EXPECT_EQ(u"(p)", e->params());
  EXPECT_EQ(u"v", e->value());
  EXPECT_TRUE(e->hasParams());
  EXPECT_EQ(e, table.entryAscii("N", 1));
  EXPECT_EQ(nullptr, table.entry(u"M"));
}

TEST(TCdefTableTest, EmptyValueIsFoundAsEmptyString) {
  TCdefTable table;
  add(&table, "DEBUG", "");
  const TCdefEntry* e = table.entry(u"DEBUG");
  ASSERT_NE(nullptr, e);
  EXPECT_TRUE(e->valueEmpty());
  EXPECT_FALSE(e->hasParams());
}

TEST(TCdefTableTest, PrefixNamesAreDistinct) {
  TCdefTable table;
  add(&table, "AB", "2");
  EXPECT_EQ("(absent)", valueOf(table, "A"));
  add(&table, "A", "1");
  EXPECT_EQ("1", valueOf(table, "A"));
  EXPECT_EQ("2", valueOf(table, "AB"));
}

struct RemoveCase {
  std::vector<const char*> names;  // added with value = name
  const char* removed;
  const char* listing;
};
const RemoveCase kRemoveCases[] = {
    {{"A", "B", "C"}, "B", "A=A;C=C;"},  // the middle of three
    {{"A", "B", "C"}, "A", "B=B;C=C;"},
    {{"A", "B", "C"}, "C", "A=A;B=B;"},
    {{"A", "B", "C"}, "D", "A=A;B=B;C=C;"},  // absent: nothing changes
    {{"AB"}, "A", "AB=AB;"},                 // a prefix is another name
    {{"A"}, "A", ""},                        // the only entry
    {{}, "A", ""},
};

TEST(TCdefTableTest, RemoveDeletesOnlyThatName) {
  for (const RemoveCase& c : kRemoveCases) {
    SCOPED_TRACE(c.listing);
    TCdefTable table;
    for (const char* n : c.names) add(&table, n, n);
    TCstring removed(c.removed);
    table.remove(&removed);
    EXPECT_EQ(c.listing, dump(table));
    EXPECT_EQ("(absent)", valueOf(table, c.removed));
  }
}

TEST(TCdefTableTest, ClearEmptiesAndTheTableStaysUsable) {
  TCdefTable table;
  add(&table, "A", "1");
  add(&table, "B", "2");
  table.clear();
  EXPECT_EQ(0u, table.count());
  EXPECT_EQ("", dump(table));
  EXPECT_EQ("(absent)", valueOf(table, "A"));
  add(&table, "A", "3");
  EXPECT_EQ("A=3;", dump(table));
}

// A random name over few codes, so that equal names, prefixes and double-byte
// characters are common.
TCstring randomName(std::mt19937* rng) {
  static const uint32_t kCodes[] = {'A', 'B', '_', 'a', '1', 0xB1, 0x8140, 0x82A0};
  TCstring name;
  for (uint32_t n = 1 + (*rng)() % 4; n > 0; --n) name.append(kCodes[(*rng)() % 8]);
  return name;
}

TCstring fromCodes(const std::u16string& codes) {
  TCstring name;
  for (char16_t c : codes) name.append(uint32_t(c));
  return name;
}

TEST(TCdefTableTest, RandomTablesFindExactlyWhatIsPresent) {
  std::mt19937 rng(7);
  for (int size = 0; size <= 1000; ++size) {
    TCdefTable table;
    std::set<std::u16string> present;
    for (int i = 0; i < size; ++i) {
      TCstring name = randomName(&rng);
      TCstring value(std::to_string(i).c_str());
      table.add(&name, nullptr, &value);
      present.insert(std::u16string(name.view()));
    }
    // Remove every seventh distinct name again.
    int k = 0;
    for (auto it = present.begin(); it != present.end(); ++k) {
      if (k % 7 != 3) {
        ++it;
        continue;
      }
      TCstring name = fromCodes(*it);
      table.remove(&name);
      it = present.erase(it);
    }
    ASSERT_EQ(present.size(), table.count()) << "size " << size;
    for (const std::u16string& codes : present) {
      TCstring name = fromCodes(codes);
      ASSERT_NE(nullptr, table.entry(name.view())) << "size " << size;
    }
    for (int probe = 0; probe < 20; ++probe) {
      TCstring name = randomName(&rng);
      bool expected = present.count(std::u16string(name.view())) != 0;
      ASSERT_EQ(expected, table.contains(name.view())) << "size " << size;
    }
    std::vector<const TCdefEntry*> order = table.sorted();
    ASSERT_EQ(present.size(), order.size());
    for (size_t i = 1; i < order.size(); ++i) {
      TCstring a, b;
      a.append(order[i - 1]->name());
      b.append(order[i]->name());
      ASSERT_EQ(1, a.compare(b)) << "size " << size;
    }
  }
}

// Adds and removes interleaved, against a model, with both hashes: removal must
// keep every other name findable, by codes and, for ASCII names, by bytes.
TEST(TCdefTableTest, InterleavedAddsAndRemovesKeepEveryNameFindable) {
  for (bool strong : {false, true}) {
    SCOPED_TRACE(strong ? "strong hash" : "fast hash");
    std::mt19937 rng(strong ? 5 : 3);
    TCdefTable table(strong);
    std::map<std::u16string, std::string> present;
    for (int i = 0; i < 20000; ++i) {
      TCstring name = randomName(&rng);
      std::u16string codes(name.view());
      if (rng() % 3 == 0) {
        table.remove(&name);
        present.erase(codes);
      } else {
        // Values of every length, so that codes are reused and moved.
        TCstring value(std::string(rng() % 40, 'v').c_str());
        table.add(&name, nullptr, &value);
        present[codes] = value.narrow();
      }
      if (i % 97 != 0) continue;
      ASSERT_EQ(present.size(), table.count());
      for (const auto& [p, value] : present) {
        ASSERT_NE(nullptr, table.entry(p));
        ASSERT_EQ(value, narrow(table.entry(p)->value()));
        std::string bytes(p.begin(), p.end());
        bool ascii = std::all_of(p.begin(), p.end(), [](char16_t c) { return c < 0x80; });
        if (ascii) {
          ASSERT_EQ(table.entry(p), table.entryAscii(bytes.data(), bytes.size()));
        }
      }
    }
    // The fast hash's key is drawn per process, so a run of random names may
    // push it to the strong hash; a strong table never goes back.
    if (strong) {
      EXPECT_TRUE(table.usesStrongHash());
    }
  }
}

// Definitions added in runs (addBytes) wait for their slots, which every read
// completes: redefinitions within a run, removals and lookups between them,
// against a model.
TEST(TCdefTableTest, RunsOfAddedBytesReadAsIfStoredAtOnce) {
  std::mt19937 rng(13);
  TCdefTable table;
  std::map<std::string, std::string> model;
  for (int i = 0; i < 30000; ++i) {
    std::string name = "N" + std::to_string(rng() % 3000);
    std::string value = std::to_string(i);
    switch (rng() % 8) {
      case 0: {
        TCstring n(name.c_str());
        table.remove(&n);
        model.erase(name);
        break;
      }
      case 1:
        ASSERT_EQ(model.count(name) != 0, table.containsAscii(name.data(), name.size())) << i;
        break;
      case 2:
        table.putBytes(name, "(x)", value);
        model[name] = "(x)=" + value;
        break;
      default:
        table.addBytes(name, value);
        model[name] = "=" + value;
        break;
    }
  }
  std::string expected;
  for (const auto& [name, rest] : model) expected += name + rest + ";";
  EXPECT_EQ(model.size(), table.count());
  EXPECT_EQ(expected, dump(table));
  table.addBytes("Z", "1");
  EXPECT_EQ(u"1", table.entry(u"Z")->value());
}

TEST(TCdefTableTest, LastValueOfEachNameIsKept) {
  // The value stored under a name is that of its last add.
  std::mt19937 rng(11);
  TCdefTable table;
  std::map<std::u16string, std::string> last;
  for (int i = 0; i < 2000; ++i) {
    TCstring name = randomName(&rng);
    std::string value = std::to_string(i);
    TCstring v(value.c_str());
    table.add(&name, nullptr, &v);
    last[std::u16string(name.view())] = value;
  }
  ASSERT_EQ(last.size(), table.count());
  for (const auto& [codes, value] : last) {
    SCOPED_TRACE(value);
    const TCdefEntry* e = table.entry(codes);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(value, narrow(e->value()));
  }
}

}  // namespace
