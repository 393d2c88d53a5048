// text/TCnameIndex.h: an index from names (16-bit codes) to entries that own their
// names, for tables that never remove: open addressing with linear probing, at
// most half full, one 16-byte slot per two entries or more. Names are hashed with
// the process's keyed hash, so no input can choose its collisions.
#ifndef JMOLD_TEXT_TCNAMEINDEX_H
#define JMOLD_TEXT_TCNAMEINDEX_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/TChash.h"

// KeyOf(entry) gives the name an entry is filed under.
template <typename Entry, typename KeyOf>
class TCnameIndex {
 public:
  TCnameIndex() : slots_(16, Slot{nullptr, 0}) {}

  Entry* find(std::u16string_view name) const {
    uint32_t h = hash(name);
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.entry) return nullptr;
      if (s.hash == h && KeyOf()(*s.entry) == name) return s.entry;
    }
  }
  // Files entry under its name, which is not in the index yet.
  void insert(Entry* entry) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    place(entry, hash(KeyOf()(*entry)));
    ++count_;
  }
  size_t size() const { return count_; }

 private:
  struct Slot {
    Entry* entry;
    uint32_t hash;
  };
  static uint32_t hash(std::u16string_view name) {
    return static_cast<uint32_t>(TChash::process().codes(name));
  }
  void place(Entry* entry, uint32_t h) {
    size_t mask = slots_.size() - 1;
    size_t i = h & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = Slot{entry, h};
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{nullptr, 0});
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.entry) place(s.entry, s.hash);
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

#endif  // JMOLD_TEXT_TCNAMEINDEX_H
