// text/TCdefTable.h: a table of definitions (name, parameter text, value). One class
// serves as the macro table, the enum-constant table and the argument bindings of
// one macro call. A name occurs at most once and is never empty.
#ifndef JMOLD_TEXT_TCDEFTABLE_H
#define JMOLD_TEXT_TCDEFTABLE_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/TChash.h"
#include "text/TCstring.h"

struct TCdefEntry {
  TCstring name;
  TCstring params;
  TCstring value;
};

class TCdefTable {
 public:
  TCdefTable() = default;
  TCdefTable(const TCdefTable&) = delete;
  TCdefTable& operator=(const TCdefTable&) = delete;
  ~TCdefTable();

  // Stores the definition and returns 1; an existing entry of that name gets the
  // new params and value. Returns 0 and changes nothing for a null or empty name.
  // A null params or value is stored as an empty string.
  int add(const TCstring* name, const TCstring* params, const TCstring* value);
  // Deletes the entry of that name, if any.
  void remove(const TCstring* name);
  // The entry's value, or null when the name is absent (an empty value is found).
  // Valid until the entry is removed, the table cleared or the name added again.
  const TCstring* findValue(const TCstring* name) const;
  // Returns 1 and points *params / *value into the entry (each only when that
  // out-pointer is not null); returns 0 and leaves both untouched when absent.
  int find(const TCstring* name, const TCstring** params, const TCstring** value) const;
  // True when an entry of that name exists. Most names the tokenizer meets are
  // not defined; a bit per (length, first code, last code) answers most of those.
  bool contains(std::u16string_view name) const {
    if (name.empty() || entries_.empty()) return false;
    uint32_t bit = filterBit(name);
    return (filter_[bit >> 6] >> (bit & 63) & 1) && entries_.count(name) != 0;
  }
  // The same for a name of n ASCII bytes (each byte one code).
  bool containsAscii(const char* name, size_t n) const;
  void clear();
  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  // The entries in ascending order of TCstring::compare (for listings and tests).
  std::vector<const TCdefEntry*> sorted() const;

 private:
  const TCdefEntry* lookup(const TCstring* name) const;
  static uint32_t filterBit(std::u16string_view name) {
    return (static_cast<uint32_t>(name.size()) * 31 + name.front() * 7 + name.back()) & 4095;
  }


  // Entries live in a deque, which never moves them, and removed ones are reused.
  // The index is keyed by a view of the entry's own name.
  std::deque<TCdefEntry> store_;
  std::vector<TCdefEntry*> free_;
  std::unordered_map<std::u16string_view, TCdefEntry*, TCnameHash> entries_;
  // Bits set for every name ever added (never cleared but by clear()).
  uint64_t filter_[64] = {};
};

#endif  // JMOLD_TEXT_TCDEFTABLE_H
