// rename/TCrenameTable.h: one name space of the renamer: the reserved
// names the generator must never produce (seeded with the 48 Java keywords), the
// names replaced so far with their new names, and the counter new names are drawn
// from. A run has two of these, the function table and the variable table.
// A table can instead take its new names from a fixed set (a program's names file),
// so that every source of a program gives a name the same replacement.
// Names are kept as keys (text/TCnameKey.h): a source's names are their Shift-JIS
// bytes, so a marked name costs its bytes and a few dozen more.
#ifndef JMOLD_RENAME_TCRENAMETABLE_H
#define JMOLD_RENAME_TCRENAMETABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/TCnameKey.h"
#include "text/TCnameStore.h"
#include "text/TCstring.h"

// One entry of a rename map: the name as written after the marker and its
// replacement, both keys (TCnameKey), and uses, the renames that asked for this
// source, the first one included. The views belong to whoever made the entry.
struct TCrenameEntry {
  std::string_view source;
  std::string_view newName;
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

  // Adds name to the reserved set. Null, empty or already reserved: nothing
  // changes. It affects only names generated afterwards.
  void reserve(const TCstring* name);
  // The key of the new name for name: the one stored earlier for an equal source,
  // or else a newly generated name not in the reserved set, stored with name.
  // The view belongs to the table and stays valid while the table exists.
  // Null or empty name: an empty view, nothing changes.
  // With a fixed set (see useFixedNames) nothing is generated: the new name is the
  // fixed one, and an empty view is returned, nothing stored, when the set lacks
  // the name or its fixed name is reserved (fixedName() tells the two apart).
  std::string_view rename(const TCstring* name);
  // The same for a name given as its key.
  std::string_view renameKey(std::string_view source);

  // From now on new names come only from the fixed set, which starts empty, so a
  // name space without any fixed pair refuses every name.
  void useFixedNames() { fixedOnly_ = true; }
  // Adds a pair to the fixed set. false, nothing added, when source or newName is
  // empty or either is already in the set (a names file has each once).
  bool fix(const TCstring* source, const TCstring* newName);
  // The key of the fixed name of source, or an empty view; owned by the table.
  std::string_view fixedName(const TCstring* source) const;
  // True when name is the fixed name of a pair that a rename has already used: a
  // reserve of it comes too late to keep it out of the output.
  bool isUsedFixedName(const TCstring* name) const;
  bool isReserved(const TCstring* name) const;
  // The reserved names as keys, keywords first, then in the order they were
  // reserved; an empty view when i is not below reservedCount().
  uint32_t reservedCount() const { return reserved_.count(); }
  std::string_view reservedName(uint32_t i) const {
    return i < reserved_.count() ? reserved_.key(i) : std::string_view();
  }

  // Number of entries in the rename map.
  uint32_t count() const { return renames_.count(); }
  // The entry at index i, entries ascending by source in TCstring::compare order;
  // an entry with empty views when i is not below count(). The views stay valid
  // while the table exists. The order is built on the first call after renames:
  // the new entries are sorted and merged in (n log n in all when the map is read
  // after the run; a call after each rename would cost O(n)).
  TCrenameEntry entry(uint32_t i) const;

  // Number of candidate names drawn so far (discarded candidates included).
  uint32_t nameCounter() const { return nameCounter_; }

  // The generated name for counter value c: the first character from the
  // 53-character alphabet (_ A-Z a-z), further characters from the 63-character
  // alphabet (_ 0-9 a-z A-Z), least significant first. out is replaced.
  static void nameFor(uint32_t counter, TCstring* out);
  // The same as bytes: writes at most kLongestName bytes to out, returns how many.
  static constexpr size_t kLongestName = 6;
  static size_t nameFor(uint32_t counter, char* out);

 private:
  // Brings sorted_ up to date with the rename map (only what was added since the
  // last call is sorted, then merged in).
  void refreshOrder() const;
  // Stores source with newName, counted as one use; returns the new name's key.
  std::string_view store(std::string_view source, std::string_view newName, uint32_t hash);

  uint32_t nameCounter_ = 0;
  TCnameStore reserved_;  // keys only
  TCnameStore renames_;   // source -> new name, with its uses

  // The fixed set: source -> new name, and each new name -> the number of its pair
  // in fixed_ (4 bytes), to go from a name back to its source.
  bool fixedOnly_ = false;
  TCnameStore fixed_;
  TCnameStore fixedNames_;

  // Numbers of the rename map in TCstring::compare order; the first sortedCount_
  // renames are in.
  mutable std::vector<uint32_t> sorted_;
  mutable size_t sortedCount_ = 0;
  // The key of the name being looked up, kept to spare an allocation per lookup.
  mutable std::string key_;
};

#endif  // JMOLD_RENAME_TCRENAMETABLE_H
