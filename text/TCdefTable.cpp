// text/TCdefTable.cpp: the definition table. Lookups hash the name into an open-
// addressing table; the order of TCstring::compare is produced when a listing asks
// for it, so nothing seen outside depends on the hash or its key.
#include "text/TCdefTable.h"

#include <algorithm>
#include <cstring>

namespace {

const size_t kFirstCapacity = 16;
const size_t kBlockBytes = 65536;

// Whether codes are single-byte characters: a name held as bytes has a byte a code.
bool singleBytes(std::u16string_view codes) {
  for (char16_t c : codes) {
    if (c > 0xFF || c == 0 || TCstring::kByteTable[c] != 1) return false;
  }
  return true;
}

}  // namespace

std::u16string_view TCdefEntry::codes(Part part, std::u16string* scratch) const {
  uint32_t n = length(part);
  if (!inBytes()) return {reinterpret_cast<const char16_t*>(text()) + offset(part), n};
  scratch->resize(n);
  std::string_view b = bytes(part);
  scratch->resize(TCstring::decodeInto(scratch->data(), b.data(), b.size()));
  return *scratch;
}

uint32_t TCdefEntry::valueCodes() const {
  if (!inBytes()) return valueLength_;
  std::string_view b = bytes(kValue);
  return TCstring::countChars(b.data(), b.size());
}

TCdefTable::TCdefTable(bool strongHash)
    : slots_(kFirstCapacity, Slot{0, 0}), strong_(strongHash) {
  static const char16_t kSalt[] = u"TCdefTable fast hash";
  const TChash& keyed = TChash::process();
  key_[0] = keyed.codes(kSalt, 10);
  key_[1] = keyed.codes(kSalt + 10, 10);
}

TCdefTable::~TCdefTable() = default;

namespace {

// Eight bytes from p, the first in the low byte: of undecoded text, or of codes
// that all fit in a byte.
uint64_t wordAt(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap64(w);
#endif
  return w;
}

uint64_t wordAt(const char16_t* p) {
  uint64_t w = 0;
  for (int k = 0; k < 8; ++k) w |= uint64_t(p[k] & 0xFF) << (8 * k);
  return w;
}

uint32_t halfAt(const unsigned char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap32(w);
#endif
  return w;
}

uint32_t halfAt(const char16_t* p) {
  return uint32_t(p[0] & 0xFF) | uint32_t(p[1] & 0xFF) << 8 | uint32_t(p[2] & 0xFF) << 16 |
         uint32_t(p[3] & 0xFF) << 24;
}

// The byte hash's state after the name, eight bytes a step.
template <typename Code>
uint64_t byteState(uint64_t h, const Code* name, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) h = (h ^ wordAt(name + i)) * 0x9E3779B97F4A7C15ull;
  if (i < n) {
    // The last eight bytes again where there are eight, else the few there are.
    // Shorter names by two loads that may overlap, or three bytes.
    uint64_t w;
    if (n >= 8) {
      w = wordAt(name + n - 8);
    } else if (n >= 4) {
      w = halfAt(name) | uint64_t(halfAt(name + n - 4)) << 32;
    } else {
      w = uint64_t(name[0] & 0xFF) | uint64_t(name[n / 2] & 0xFF) << 8 | uint64_t(name[n - 1] & 0xFF) << 16;
    }
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  }
  return h;
}

}  // namespace

// Names whose codes all fit in a byte hash as those bytes, eight at a time,
// whatever their length and whichever form they are read in. Other names hash
// code by code: no byte form can equal them.
uint32_t TCdefTable::hash(const unsigned char* name, size_t n) const {
  if (strong_) return strongHash(name, n);
  return finish(byteState(key_[0] ^ n, name, n));
}

uint32_t TCdefTable::hash(const char16_t* name, size_t n) const {
  if (strong_) return strongHash(name, n);
  char16_t all = 0;
  for (size_t i = 0; i < n; ++i) all |= name[i];
  if (all <= 0xFF) return finish(byteState(key_[0] ^ n, name, n));
  uint64_t h = key_[1] ^ n;
  for (size_t i = 0; i < n; ++i) h = (h ^ name[i]) * 1099511628211ull;
  return finish(h);
}

// Every bit of the state reaches every bit of the slot number. A multiply alone
// leaves the low bits blind to the high ones, and names that differ only in a
// late character (M1230, M1231, ...) then crowd the same slots under some keys,
// until the table turns to the strong hash for nothing.
uint32_t TCdefTable::finish(uint64_t h) const {
  h ^= key_[1];
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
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

uint32_t TCdefTable::hashOf(const TCdefEntry& e) const {
  if (e.inBytes()) return hash(e.text(), e.nameLength_);
  return hash(reinterpret_cast<const char16_t*>(e.text()), e.nameLength_);
}

namespace {

// n bytes alike, read as the hash reads them: eight at a time and the last eight
// again, a shorter run by two halves that may overlap, or three bytes. Nothing
// past either end is read.
bool sameBytes(const unsigned char* a, const unsigned char* b, size_t n) {
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (wordAt(a + i) != wordAt(b + i)) return false;
    }
    return wordAt(a + n - 8) == wordAt(b + n - 8);
  }
  if (n >= 4) return halfAt(a) == halfAt(b) && halfAt(a + n - 4) == halfAt(b + n - 4);
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// A name held as bytes has one byte a code, so both forms compare code by code;
// bytes against bytes a word at a time (most look-ups come from source bytes).
template <typename Code>
bool sameName(const unsigned char* stored, bool inBytes, uint32_t storedLength, const Code* name, size_t n) {
  if (storedLength != n) return false;
  if (inBytes) {
    if constexpr (sizeof(Code) == 1) {
      return sameBytes(stored, name, n);
    } else {
      for (size_t i = 0; i < n; ++i) {
        if (stored[i] != name[i]) return false;
      }
      return true;
    }
  }
  const char16_t* p = reinterpret_cast<const char16_t*>(stored);
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

template <typename Code>
const TCdefEntry* TCdefTable::lookup(const Code* name, size_t n) const {
  uint32_t h = hash(name, n);
  size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  for (uint32_t d = 0; d <= maxProbe_; ++d, i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.entry) return nullptr;
    if (s.hash != h) continue;
    const TCdefEntry& e = at(s);
    if (sameName(e.text(), e.inBytes(), e.nameLength_, name, n)) return &e;
  }
  return nullptr;
}

template const TCdefEntry* TCdefTable::lookup(const char16_t*, size_t) const;
template const TCdefEntry* TCdefTable::lookup(const unsigned char*, size_t) const;

template <typename Code>
size_t TCdefTable::slotOf(const Code* name, size_t n, uint32_t h) const {
  size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  for (uint32_t d = 0;; ++d, i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.entry) return i;
    if (d > maxProbe_ || s.hash != h) continue;
    const TCdefEntry& e = at(s);
    if (sameName(e.text(), e.inBytes(), e.nameLength_, name, n)) return i;
  }
}

// One hash: the slot found for the lookup is where a new name goes, the table
// having grown first should it need to.
uint32_t TCdefTable::newEntryElsewhere() {
  if (free_.empty()) {
    uint32_t index = stored_++;
    if ((index & (kChunk - 1)) == 0) store_.emplace_back(new TCdefEntry[kChunk]);
    return index;
  }
  uint32_t index = free_.back();
  free_.pop_back();
  return index;
}

template <typename Code>
TCdefEntry* TCdefTable::place(const Code* name, size_t n, bool* made) {
  settle();
  if ((size_t(count_) + 1) * 2 > slots_.size()) rebuild(slots_.size() * 2, strong_);
  uint32_t h = hash(name, n);
  size_t i = slotOf(name, n, h);
  *made = slots_[i].entry == 0;
  if (!*made) return &entryAt(slots_[i].entry - 1);
  uint32_t index = newEntry();
  slots_[i] = Slot{index + 1, h};
  ++count_;
  uint32_t d = static_cast<uint32_t>((i - (h & (slots_.size() - 1))) & (slots_.size() - 1));
  if (d > maxProbe_) maxProbe_ = d;
  noteName(name, n);
  return &entryAt(index);
}

void TCdefTable::insertSlot(uint32_t index, uint32_t h) {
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
}

void TCdefTable::rebuild(size_t capacity, bool strong) {
  Slots old;
  old.swap(slots_);
  slots_.assign(capacity, Slot{0, 0});
  bool rehash = strong != strong_;
  strong_ = strong;
  count_ = 0;
  maxProbe_ = 0;
  for (const Slot& s : old) {
    if (s.entry) insertSlot(s.entry - 1, rehash ? hashOf(entryAt(s.entry - 1)) : s.hash);
  }
  // A strong table whose names still collide this much cannot be helped by
  // another hash; it stays as it is.
}

// n is a multiple of four, more than the current block holds.
unsigned char* TCdefTable::allocateBlock(size_t n) {
  // A large piece gets a block of its own; the current block stays in use.
  if (n > kBlockBytes / 4) {
    blocks_.emplace_back(new unsigned char[n]);
    return blocks_.back().get();
  }
  blocks_.emplace_back(new unsigned char[kBlockBytes]);
  blockNext_ = blocks_.back().get();
  blockLeft_ = kBlockBytes;
  unsigned char* p = blockNext_;
  blockNext_ += n;
  blockLeft_ -= n;
  return p;
}

unsigned char* TCdefTable::room(TCdefEntry* entry, size_t bytes) {
  size_t units = size_t(entry->nameLength_) + entry->paramsLength() + entry->valueLength_;
  size_t has = entry->text_ == 0 ? 0 : entry->inBytes() ? units : 2 * units;
  return bytes <= has ? const_cast<unsigned char*>(entry->text()) : allocate(bytes);
}

void TCdefTable::setParamsLength(TCdefEntry* entry, uint32_t n) {
  if (n != 0 && !entry->expansion) entry->expansion = std::make_unique<TCdefExpansion>();
  if (entry->expansion) entry->expansion->paramsLength = n;
}

int TCdefTable::add(const TCstring* name, const TCstring* params, const TCstring* value) {
  if (!name || name->length() == 0) return 0;
  if ((!params || params->length() == 0) && singleBytes(name->view())) {
    nameBytes_.clear();
    textBytes_.clear();
    TCstring::narrowExactly(name->view(), &nameBytes_);
    if (TCstring::narrowExactly(value ? value->view() : std::u16string_view(), &textBytes_)) {
      addBytes(nameBytes_, textBytes_);
      return 1;
    }
  }
  return put(name, params, value) != nullptr;
}

const TCdefEntry* TCdefTable::put(const TCstring* name, const TCstring* params, const TCstring* value) {
  if (!name || name->length() == 0) return nullptr;
  std::u16string_view p = params ? params->view() : std::u16string_view();
  std::u16string_view v = value ? value->view() : std::u16string_view();
  std::string& bytes = textBytes_;
  bytes.clear();
  if (singleBytes(name->view()) && TCstring::narrowExactly(p, &bytes)) {
    size_t paramsBytes = bytes.size();
    if (TCstring::narrowExactly(v, &bytes)) {
      nameBytes_.clear();
      TCstring::narrowExactly(name->view(), &nameBytes_);
      std::string_view all(bytes);
      return putBytes(nameBytes_, all.substr(0, paramsBytes), all.substr(paramsBytes));
    }
  }
  ++generation_;
  bool made;
  TCdefEntry* entry = place(name->data(), name->length(), &made);
  uint32_t n = name->length();
  size_t units = size_t(n) + p.size() + v.size();
  char16_t* w = reinterpret_cast<char16_t*>(room(entry, units * sizeof(char16_t)));
  std::memcpy(w, name->data(), n * sizeof(char16_t));
  if (!p.empty()) std::memcpy(w + n, p.data(), p.size() * sizeof(char16_t));
  if (!v.empty()) std::memcpy(w + n + p.size(), v.data(), v.size() * sizeof(char16_t));
  entry->text_ = reinterpret_cast<uintptr_t>(w) | (entry->text_ & TCdefEntry::kUsed);
  entry->nameLength_ = n;
  entry->valueLength_ = static_cast<uint32_t>(v.size());
  setParamsLength(entry, static_cast<uint32_t>(p.size()));
  if (made && !strong_ && maxProbe_ > fastProbeLimit()) rebuild(slots_.size(), true);
  return entry;
}

const TCdefEntry* TCdefTable::putBytes(std::string_view name, std::string_view params, std::string_view value) {
  ++generation_;
  const unsigned char* key = reinterpret_cast<const unsigned char*>(name.data());
  bool made;
  TCdefEntry* entry = place(key, name.size(), &made);
  size_t bytes = name.size() + params.size() + value.size();
  unsigned char* w = room(entry, bytes);
  std::memcpy(w, name.data(), name.size());
  if (!params.empty()) std::memcpy(w + name.size(), params.data(), params.size());
  if (!value.empty()) std::memcpy(w + name.size() + params.size(), value.data(), value.size());
  entry->text_ = reinterpret_cast<uintptr_t>(w) | TCdefEntry::kBytesForm | (entry->text_ & TCdefEntry::kUsed);
  entry->nameLength_ = static_cast<uint32_t>(name.size());
  entry->valueLength_ = static_cast<uint32_t>(value.size());
  setParamsLength(entry, static_cast<uint32_t>(params.size()));
  if (made && !strong_ && maxProbe_ > fastProbeLimit()) rebuild(slots_.size(), true);
  return entry;
}

// Most of a long run of definitions are new names, each with a slot in a table
// too large for the caches: the slot is fetched when the definition is read and
// written kBatch definitions later, so the fetches of a run overlap.
void TCdefTable::addBytes(std::string_view name, std::string_view value) {
  ++generation_;
  if (pendingCount_ == kBatch) insertPending();
  if ((size_t(count_) + pendingCount_ + 1) * 2 > slots_.size()) {
    insertPending();
    rebuild(slots_.size() * 2, strong_);
  }
  const unsigned char* key = reinterpret_cast<const unsigned char*>(name.data());
  uint32_t h = hash(key, name.size());
  __builtin_prefetch(&slots_[h & (slots_.size() - 1)]);
  uint32_t index = newEntry();
  TCdefEntry* entry = &entryAt(index);
  size_t bytes = name.size() + value.size();
  // A new entry has no piece yet; a removed one's may be reused.
  unsigned char* w = entry->text_ == 0 ? allocate(bytes) : room(entry, bytes);
  std::memcpy(w, name.data(), name.size());
  if (!value.empty()) std::memcpy(w + name.size(), value.data(), value.size());
  entry->text_ = reinterpret_cast<uintptr_t>(w) | TCdefEntry::kBytesForm;
  entry->nameLength_ = static_cast<uint32_t>(name.size());
  entry->valueLength_ = static_cast<uint32_t>(value.size());
  noteName(key, name.size());
  pending_[pendingCount_++] = Pending{index, h};
}

void TCdefTable::insertPending() {
  uint32_t n = pendingCount_;
  pendingCount_ = 0;
  size_t mask = slots_.size() - 1;
  for (uint32_t k = 0; k < n; ++k) {
    const Pending& p = pending_[k];
    TCdefEntry& added = entryAt(p.index);
    size_t i = slotOf(added.text(), added.nameLength_, p.hash);
    if (slots_[i].entry) {
      // A redefinition: the entry of the name takes the new text, as put() gives
      // it, and the entry made for it is free again.
      TCdefEntry& old = entryAt(slots_[i].entry - 1);
      old.text_ = added.text_ | (old.text_ & TCdefEntry::kUsed);
      old.nameLength_ = added.nameLength_;
      old.valueLength_ = added.valueLength_;
      setParamsLength(&old, 0);
      added.text_ = 0;
      added.nameLength_ = added.valueLength_ = 0;
      free_.push_back(p.index);
      continue;
    }
    slots_[i] = Slot{p.index + 1, p.hash};
    ++count_;
    uint32_t d = static_cast<uint32_t>((i - (p.hash & mask)) & mask);
    if (d > maxProbe_) maxProbe_ = d;
  }
  if (!strong_ && maxProbe_ > fastProbeLimit()) rebuild(slots_.size(), true);
}

// Deletion without tombstones: every later entry of the run that may fill the hole
// (its home slot is not between the hole and itself) moves into it, and its old
// place becomes the hole, so no probe sequence is ever cut and none grows.
void TCdefTable::remove(const TCstring* name) {
  settle();
  if (!name || name->length() == 0 || count_ == 0) return;
  std::u16string_view v = name->view();
  size_t i = slotOf(v.data(), v.size(), hash(v.data(), v.size()));
  if (!slots_[i].entry) return;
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
  entry.valueLength_ += entry.paramsLength();
  entry.expansion.reset();
  entry.text_ &= ~TCdefEntry::kUsed;
  free_.push_back(index);
}

void TCdefTable::clear() {
  ++generation_;
  pendingCount_ = 0;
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
  settle();
  std::vector<const TCdefEntry*> out;
  out.reserve(count_);
  for (const Slot& s : slots_) {
    if (s.entry) out.push_back(&at(s));
  }
  // Code by code as unsigned values, a prefix first: the order of TCstring::compare.
  std::sort(out.begin(), out.end(), [](const TCdefEntry* a, const TCdefEntry* b) {
    std::u16string x, y;
    return a->codes(TCdefEntry::kName, &x) < b->codes(TCdefEntry::kName, &y);
  });
  return out;
}
