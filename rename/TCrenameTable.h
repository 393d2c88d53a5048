// rename/TCrenameTable.h: one name space of the renamer: the reserved
// names the generator must never produce (seeded with the 48 Java keywords), the
// names replaced so far with their new names, and the counter new names are drawn
// from. A run has two of these, the function table and the variable table.
// A table can instead take its new names from a fixed set (a program's names file),
// so that every source of a program gives a name the same replacement.
#ifndef JMOLD_RENAME_TCRENAMETABLE_H
#define JMOLD_RENAME_TCRENAMETABLE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "text/TChash.h"
#include "text/TCnameIndex.h"
#include "text/TCstring.h"

// One entry of the rename map: the name as written after the marker and its
// replacement. Neither string changes once the entry is stored; uses counts the
// renames that asked for this source, the first one included.
struct TCrenameEntry {
  TCstring source;
  TCstring newName;
  uint32_t uses = 0;
};

class TCrenameTable {
 public:
  // The 48 Java keywords, alphabetical: every table reserves them when it is made,
  // so the generator never produces one.
  static const char* const kKeywords[48];

  // Counter 0, empty rename map, the 48 keywords reserved.
  TCrenameTable();
  ~TCrenameTable();
  TCrenameTable(const TCrenameTable&) = delete;
  TCrenameTable& operator=(const TCrenameTable&) = delete;

  // Adds a copy of name to the reserved set. Null, empty or already reserved:
  // nothing changes. It affects only names generated afterwards.
  void reserve(const TCstring* name);
  // The new name for name: the one stored earlier for an equal source, or else a
  // newly generated name not in the reserved set, stored with a copy of name.
  // The string belongs to the table and stays valid while the table exists.
  // Null or empty name: nullptr, nothing changes.
  // With a fixed set (see useFixedNames) nothing is generated: the new name is the
  // fixed one, and nullptr is returned, nothing stored, when the set lacks the name
  // or its fixed name is reserved (fixedName() tells the two apart).
  const TCstring* rename(const TCstring* name);

  // From now on new names come only from the fixed set, which starts empty, so a
  // name space without any fixed pair refuses every name.
  void useFixedNames() { fixedOnly_ = true; }
  // Adds a pair to the fixed set. false, nothing added, when source or newName is
  // empty or either is already in the set (a names file has each once).
  bool fix(const TCstring* source, const TCstring* newName);
  // The fixed name of source, or nullptr; owned by the table.
  const TCstring* fixedName(const TCstring* source) const;
  // True when name is the fixed name of a pair that a rename has already used: a
  // reserve of it comes too late to keep it out of the output.
  bool isUsedFixedName(const TCstring* name) const;
  bool isReserved(const TCstring* name) const {
    return name && reserved_.find(name->view()) != reserved_.end();
  }
  // The reserved names, keywords first, then in the order they were reserved;
  // nullptr when i is not below reservedCount().
  uint32_t reservedCount() const { return static_cast<uint32_t>(reservedNames_.size()); }
  const TCstring* reservedName(uint32_t i) const {
    return i < reservedNames_.size() ? reservedNames_[i].get() : nullptr;
  }

  // Number of entries in the rename map.
  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  // The entry at index i, entries ascending by source in TCstring::compare order;
  // nullptr when i is not below count(). The order is built on the first call
  // after renames: the new entries are sorted and merged in (n log n in all when
  // the map is read after the run; a call after each rename would cost O(n)).
  const TCrenameEntry* entry(uint32_t i) const;

  // Number of candidate names drawn so far (discarded candidates included).
  uint32_t nameCounter() const { return nameCounter_; }

  // The generated name for counter value c: the first character from the
  // 53-character alphabet (_ A-Z a-z), further characters from the 63-character
  // alphabet (_ 0-9 a-z A-Z), least significant first. out is replaced.
  static void nameFor(uint32_t counter, TCstring* out);

 private:
  // Brings sorted_ up to date with entries_ (only what was added since the last
  // call is sorted, then merged in).
  void refreshOrder() const;

  // Stores a new entry for name with the given new name; returns it.
  TCrenameEntry* store(const TCstring* name, TCstring&& newName);

  uint32_t nameCounter_ = 0;

  // Reserved names; each key views the codes of one owned string.
  std::vector<std::unique_ptr<TCstring>> reservedNames_;
  std::unordered_set<std::u16string_view, TCnameHash> reserved_;

  // Rename map in insertion order (a deque never moves its entries), and an index
  // by source.
  struct SourceOf {
    std::u16string_view operator()(const TCrenameEntry& e) const { return e.source.view(); }
  };
  std::deque<TCrenameEntry> entries_;
  TCnameIndex<TCrenameEntry, SourceOf> renames_;

  // The fixed set: source -> new name, and each new name back to its source. Keys
  // and values view the strings of fixedPairs_.
  bool fixedOnly_ = false;
  std::vector<std::unique_ptr<TCrenameEntry>> fixedPairs_;
  std::unordered_map<std::u16string_view, const TCrenameEntry*, TCnameHash> fixed_;
  std::unordered_map<std::u16string_view, const TCrenameEntry*, TCnameHash> fixedByName_;

  // Entries in TCstring::compare order; the first sortedCount_ of entries_ are in.
  mutable std::vector<const TCrenameEntry*> sorted_;
  mutable size_t sortedCount_ = 0;
};

#endif  // JMOLD_RENAME_TCRENAMETABLE_H
