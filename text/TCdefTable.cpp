// text/TCdefTable.cpp: the definition table. Lookups hash the name into an open-
// addressing table; the order of TCstring::compare is produced when a listing asks
// for it, so nothing seen outside depends on the hash or its key.
#include "text/TCdefTable.h"

#include <algorithm>
#include <cstring>

namespace {

const size_t kFirstCapacity = 16;
const size_t kBlockCodes = 32768;

template <typename Code>
bool sameName(std::u16string_view stored, const Code* name, size_t n) {
  if (stored.size() != n) return false;
  const char16_t* p = stored.data();
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

TCdefTable::TCdefTable(bool strongHash)
    : slots_(kFirstCapacity, Slot{0, 0}), strong_(strongHash) {
  static const char16_t kSalt[] = u"TCdefTable fast hash";
  const TChash& keyed = TChash::process();
  key_[0] = keyed.codes(kSalt, 10);
  key_[1] = keyed.codes(kSalt + 10, 10);
}

TCdefTable::~TCdefTable() = default;

// Names whose codes all fit in a byte hash as those bytes, eight at a time; the
// codes of a name read as 16-bit codes are narrowed first, so both forms of a name
// hash alike. Other names hash code by code: no byte form can equal them.
uint32_t TCdefTable::hash(const unsigned char* name, size_t n) const {
  if (strong_) return strongHash(name, n);
  uint64_t h = key_[0] ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, name + i, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  }
  if (i < n) {
    // The last eight bytes again where there are eight, else the few there are.
    uint64_t w = 0;
    if (n >= 8) {
      std::memcpy(&w, name + n - 8, 8);
    } else {
      for (size_t k = 0; k < n; ++k) w |= uint64_t(name[k]) << (8 * k);
    }
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  }
  h ^= h >> 29;
  h *= key_[1] | 1;
  return static_cast<uint32_t>(h >> 32);
}

uint32_t TCdefTable::hash(const char16_t* name, size_t n) const {
  if (strong_) return strongHash(name, n);
  unsigned char bytes[64];
  if (n <= sizeof bytes) {
    char16_t all = 0;
    for (size_t i = 0; i < n; ++i) {
      all |= name[i];
      bytes[i] = static_cast<unsigned char>(name[i]);
    }
    if (all <= 0xFF) return hash(bytes, n);
  }
  uint64_t h = key_[1] ^ n;
  for (size_t i = 0; i < n; ++i) h = (h ^ name[i]) * 1099511628211ull;
  h ^= h >> 29;
  h *= key_[0] | 1;
  return static_cast<uint32_t>(h >> 32);
}

uint32_t TCdefTable::strongHash(const char16_t* name, size_t n) const {
  return static_cast<uint32_t>(TChash::process().codes(name, n));
}

// ASCII names are widened first: the strong hash is used only once names collide.
uint32_t TCdefTable::strongHash(const unsigned char* name, size_t n) const {
  char16_t codes[64];
  if (n <= 64) {
    for (size_t i = 0; i < n; ++i) codes[i] = name[i];
    return strongHash(codes, n);
  }
  TCstring wide;
  for (size_t i = 0; i < n; ++i) wide.append(name[i]);
  return strongHash(wide.data(), n);
}

template <typename Code>
const TCdefEntry* TCdefTable::lookup(const Code* name, size_t n) const {
  uint32_t h = hash(name, n);
  size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  for (uint32_t d = 0; d <= maxProbe_; ++d, i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.entry) return nullptr;
    if (s.hash == h && sameName(at(s).name(), name, n)) return &at(s);
  }
  return nullptr;
}

template const TCdefEntry* TCdefTable::lookup(const char16_t*, size_t) const;
template const TCdefEntry* TCdefTable::lookup(const unsigned char*, size_t) const;

size_t TCdefTable::slotOf(std::u16string_view name, uint32_t h) const {
  size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  for (uint32_t d = 0; d <= maxProbe_; ++d, i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.entry || (s.hash == h && sameName(at(s).name(), name.data(), name.size()))) return i;
  }
  return slots_.size();
}

void TCdefTable::insert(uint32_t index) {
  if ((size_t(count_) + 1) * 2 > slots_.size()) rebuild(slots_.size() * 2, strong_);
  std::u16string_view name = entryAt(index).name();
  uint32_t h = hash(name.data(), name.size());
  size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  uint32_t d = 0;
  while (slots_[i].entry) {
    i = (i + 1) & mask;
    ++d;
  }
  slots_[i] = Slot{index + 1, h};
  ++count_;
  if (d > maxProbe_) maxProbe_ = d;
  if (!strong_ && d > kMaxFastProbe) rebuild(slots_.size(), true);
}

void TCdefTable::rebuild(size_t capacity, bool strong) {
  std::vector<Slot> old(capacity, Slot{0, 0});
  old.swap(slots_);
  strong_ = strong;
  count_ = 0;
  maxProbe_ = 0;
  for (const Slot& s : old) {
    if (s.entry) insert(s.entry - 1);
  }
}

char16_t* TCdefTable::allocate(size_t n) {
  if (n > blockLeft_) {
    // A large piece gets a block of its own; the current block stays in use.
    if (n > kBlockCodes / 4) {
      blocks_.emplace_back(new char16_t[n]);
      return blocks_.back().get();
    }
    blocks_.emplace_back(new char16_t[kBlockCodes]);
    blockNext_ = blocks_.back().get();
    blockLeft_ = kBlockCodes;
  }
  char16_t* p = blockNext_;
  blockNext_ += n;
  blockLeft_ -= n;
  return p;
}

int TCdefTable::add(const TCstring* name, const TCstring* params, const TCstring* value) {
  if (!name || name->length() == 0) return 0;
  ++generation_;
  uint32_t nameLength = name->length();
  uint32_t paramsLength = params ? params->length() : 0;
  uint32_t valueLength = value ? value->length() : 0;
  size_t total = size_t(nameLength) + paramsLength + valueLength;
  TCdefEntry* entry = const_cast<TCdefEntry*>(lookup(name->data(), nameLength));
  bool isNew = entry == nullptr;
  uint32_t index = 0;
  if (isNew) {
    if (free_.empty()) {
      index = stored_++;
      if ((index & (kChunk - 1)) == 0) store_.emplace_back(new TCdefEntry[kChunk]);
    } else {
      index = free_.back();
      free_.pop_back();
    }
    entry = &entryAt(index);
  }
  if (total > size_t(entry->nameLength) + entry->paramsLength + entry->valueLength) {
    entry->codes = allocate(total);
  }
  char16_t* w = const_cast<char16_t*>(entry->codes);
  std::memcpy(w, name->data(), nameLength * sizeof(char16_t));
  if (paramsLength) std::memcpy(w + nameLength, params->data(), paramsLength * sizeof(char16_t));
  if (valueLength) std::memcpy(w + nameLength + paramsLength, value->data(), valueLength * sizeof(char16_t));
  entry->nameLength = nameLength;
  entry->paramsLength = paramsLength;
  entry->valueLength = valueLength;
  if (isNew) {
    insert(index);
    noteName(name->data(), nameLength);
  }
  return 1;
}

// Deletion without tombstones: every later entry of the run that may fill the hole
// (its home slot is not between the hole and itself) moves into it, and its old
// place becomes the hole, so no probe sequence is ever cut and none grows.
void TCdefTable::remove(const TCstring* name) {
  if (!name || name->length() == 0 || count_ == 0) return;
  std::u16string_view v = name->view();
  size_t i = slotOf(v, hash(v.data(), v.size()));
  if (i == slots_.size() || !slots_[i].entry) return;
  uint32_t index = slots_[i].entry - 1;
  ++generation_;
  size_t mask = slots_.size() - 1;
  for (size_t k = (i + 1) & mask; slots_[k].entry; k = (k + 1) & mask) {
    size_t home = slots_[k].hash & mask;
    // Distances forward from the hole: the entry may move when its home is not in (i, k].
    if (((home - i - 1) & mask) < ((k - i) & mask)) continue;
    slots_[i] = slots_[k];
    i = k;
  }
  slots_[i] = Slot{0, 0};
  --count_;
  // The entry keeps its arena piece, and the lengths that measure it, for the
  // next definition that reuses it.
  TCdefEntry& entry = entryAt(index);
  entry.expansion.reset();
  entry.uses = 0;
  free_.push_back(index);
}

void TCdefTable::clear() {
  ++generation_;
  slots_.assign(kFirstCapacity, Slot{0, 0});
  count_ = 0;
  maxProbe_ = 0;
  strong_ = false;
  free_.clear();
  store_.clear();
  stored_ = 0;
  blocks_.clear();
  blockNext_ = nullptr;
  blockLeft_ = 0;
  for (uint64_t& word : filter_) word = 0;
  for (uint64_t& word : prefixes_) word = 0;
}

std::vector<const TCdefEntry*> TCdefTable::sorted() const {
  std::vector<const TCdefEntry*> out;
  out.reserve(count_);
  for (const Slot& s : slots_) {
    if (s.entry) out.push_back(&at(s));
  }
  // Code by code as unsigned values, a prefix first: the order of TCstring::compare.
  std::sort(out.begin(), out.end(), [](const TCdefEntry* a, const TCdefEntry* b) {
    return a->name() < b->name();
  });
  return out;
}
