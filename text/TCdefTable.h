// text/TCdefTable.h: a table of definitions (name, parameter text, value). One class
// serves as the macro table, the enum-constant table and the argument bindings of
// one macro call. A name occurs at most once and is never empty.
#ifndef JMOLD_TEXT_TCDEFTABLE_H
#define JMOLD_TEXT_TCDEFTABLE_H

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  void clear();
  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  // The entries in ascending order of TCstring::compare (for listings and tests).
  std::vector<const TCdefEntry*> sorted() const;

 private:
  const TCdefEntry* lookup(const TCstring* name) const;

  // Keyed by a view of the entry's own name; an entry never moves, so the view
  // stays valid as long as the entry.
  std::unordered_map<std::u16string_view, std::unique_ptr<TCdefEntry>> entries_;
};

#endif  // JMOLD_TEXT_TCDEFTABLE_H
