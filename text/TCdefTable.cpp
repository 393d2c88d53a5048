// text/TCdefTable.cpp: the definition table. Lookups hash the name into an open-
// addressing table; the order of TCstring::compare is produced when a listing asks
// for it, so nothing seen outside depends on the hash or its key.
#include "text/TCdefTable.h"

#include <algorithm>

namespace {

const size_t kFirstCapacity = 16;

template <typename Code>
bool sameName(const TCstring& stored, const Code* name, size_t n) {
  if (stored.length() != n) return false;
  const char16_t* p = stored.data();
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

TCdefTable::TCdefTable(bool strongHash)
    : slots_(kFirstCapacity, Slot{nullptr, 0}), strong_(strongHash) {
  static const char16_t kSalt[] = u"TCdefTable fast hash";
  const TChash& keyed = TChash::process();
  key_[0] = keyed.codes(kSalt, 10);
  key_[1] = keyed.codes(kSalt + 10, 10);
}

TCdefTable::~TCdefTable() = default;

template <typename Code>
uint32_t TCdefTable::hash(const Code* name, size_t n) const {
  if (strong_) return strongHash(name, n);
  uint64_t h = key_[0];
  for (size_t i = 0; i < n; ++i) h = (h ^ name[i]) * 1099511628211ull;
  h ^= h >> 29;
  h *= key_[1] | 1;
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
    if (s.hash == h && sameName(s.entry->name, name, n)) return s.entry;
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
    if (!s.entry || (s.hash == h && sameName(s.entry->name, name.data(), name.size()))) return i;
  }
  return slots_.size();
}

void TCdefTable::insert(TCdefEntry* entry) {
  if ((size_t(count_) + 1) * 2 > slots_.size()) rebuild(slots_.size() * 2, strong_);
  std::u16string_view name = entry->name.view();
  uint32_t h = hash(name.data(), name.size());
  size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  uint32_t d = 0;
  while (slots_[i].entry) {
    i = (i + 1) & mask;
    ++d;
  }
  slots_[i] = Slot{entry, h};
  ++count_;
  if (d > maxProbe_) maxProbe_ = d;
  if (!strong_ && d > kMaxFastProbe) rebuild(slots_.size(), true);
}

void TCdefTable::rebuild(size_t capacity, bool strong) {
  std::vector<Slot> old(capacity, Slot{nullptr, 0});
  old.swap(slots_);
  strong_ = strong;
  count_ = 0;
  maxProbe_ = 0;
  for (const Slot& s : old) {
    if (s.entry) insert(s.entry);
  }
}

int TCdefTable::add(const TCstring* name, const TCstring* params, const TCstring* value) {
  if (!name || name->length() == 0) return 0;
  ++generation_;
  TCdefEntry* entry = const_cast<TCdefEntry*>(lookup(name->data(), name->length()));
  if (!entry) {
    if (free_.empty()) {
      entry = &store_.emplace_back();
    } else {
      entry = free_.back();
      free_.pop_back();
    }
    entry->name.assign(name);
    insert(entry);
    std::u16string_view v = entry->name.view();
    uint32_t bit = filterBit(v.size(), v.front(), v.back());
    filter_[bit >> 6] |= uint64_t(1) << (bit & 63);
  }
  // Copy through temporaries: params or value may be this entry's own strings.
  TCstring newParams, newValue;
  newParams.assign(params);
  newValue.assign(value);
  entry->params = std::move(newParams);
  entry->value = std::move(newValue);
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
  TCdefEntry* entry = slots_[i].entry;
  ++generation_;
  size_t mask = slots_.size() - 1;
  for (size_t k = (i + 1) & mask; slots_[k].entry; k = (k + 1) & mask) {
    size_t home = slots_[k].hash & mask;
    // Distances forward from the hole: the entry may move when its home is not in (i, k].
    if (((home - i - 1) & mask) < ((k - i) & mask)) continue;
    slots_[i] = slots_[k];
    i = k;
  }
  slots_[i] = Slot{nullptr, 0};
  --count_;
  entry->name.clear();
  entry->params.clear();
  entry->value.clear();
  entry->expansion.reset();
  entry->uses = 0;
  free_.push_back(entry);
}

const TCstring* TCdefTable::findValue(const TCstring* name) const {
  const TCdefEntry* e = name ? entry(name->view()) : nullptr;
  return e ? &e->value : nullptr;
}

int TCdefTable::find(const TCstring* name, const TCstring** params,
                     const TCstring** value) const {
  const TCdefEntry* e = name ? entry(name->view()) : nullptr;
  if (!e) return 0;
  if (params) *params = &e->params;
  if (value) *value = &e->value;
  return 1;
}

void TCdefTable::clear() {
  ++generation_;
  slots_.assign(kFirstCapacity, Slot{nullptr, 0});
  count_ = 0;
  maxProbe_ = 0;
  strong_ = false;
  free_.clear();
  store_.clear();
  for (uint64_t& word : filter_) word = 0;
}

std::vector<const TCdefEntry*> TCdefTable::sorted() const {
  std::vector<const TCdefEntry*> out;
  out.reserve(count_);
  for (const Slot& s : slots_) {
    if (s.entry) out.push_back(s.entry);
  }
  std::sort(out.begin(), out.end(), [](const TCdefEntry* a, const TCdefEntry* b) {
    return a->name.compare(b->name) > 0;
  });
  return out;
}
