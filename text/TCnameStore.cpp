// text/TCnameStore.cpp: the arena of name records and the index over it.
#include "text/TCnameStore.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/TChash.h"
#include "text/TCnameKey.h"

namespace {

// Blocks of the arena double up to this size; a larger record gets a block of
// its own size.
const size_t kLargestBlock = size_t(1) << 20;

// Counts the bytes putNumber() writes for n, one for each started group of 7 bits and one for 0.
// add() sizes a record with it, so the two must agree: 127 takes 1 byte, 128 takes 2.
size_t numberBytes(size_t n) {
  size_t bytes = 1;
  for (; n >= 0x80; n >>= 7) ++bytes;
  return bytes;
}

// Low 7 bits first, with the high bit set on every byte but the last: 300 becomes 0xAC 0x02.
// Returns the position after the number.
char* putNumber(char* w, size_t n) {
  for (; n >= 0x80; n >>= 7) *w++ = static_cast<char>(0x80 | (n & 0x7F));
  *w++ = static_cast<char>(n);
  return w;
}

const char* getNumber(const char* p, size_t* n) {
  size_t value = 0;
  int shift = 0;
  unsigned char b;
  do {
    b = static_cast<unsigned char>(*p++);
    value |= size_t(b & 0x7F) << shift;
    shift += 7;
  } while (b & 0x80);
  *n = value;
  return p;
}

}  // namespace

// The key starts right after the second length, which is where getNumber() stops.
TCnameStore::Record::Record(const char* p) {
  p = getNumber(p + sizeof(uint32_t), &keyBytes_);
  key_ = getNumber(p, &valueBytes_);
}

TCnameStore::TCnameStore() : slots_(16, 0) {}

TCnameStore::~TCnameStore() = default;

uint32_t TCnameStore::hash(std::string_view key) {
  return static_cast<uint32_t>(TChash::process().bytes(key));
}

// Ends even for an unknown key, because a table at most half full has an empty slot on every probe
// path. The key in the arena is read only when all 32 hash bits agree.
uint32_t TCnameStore::find(std::string_view key, uint32_t hash) const {
  uint64_t h = hash;
  size_t mask = slots_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    uint64_t s = slots_[i];
    if (s == 0) return kAbsent;
    if ((s >> 32) != h) continue;
    uint32_t n = static_cast<uint32_t>(s) - 1;
    if (Record(record(n)).key() == key) return n;
  }
}

uint32_t TCnameStore::add(std::string_view key, std::string_view value, uint32_t hash) {
  // Everything that can fail comes before the first change.
  if (count_ == kAbsent - 1) throw std::bad_alloc();
  // With 16 slots the ninth name grows the table: 9 * 2 > 16.
  if ((size_t(count_) + 1) * 2 > slots_.size()) grow();
  if (records_.size() <= (count_ >> kChunkShift)) {
    records_.push_back(std::unique_ptr<char*[]>(new char*[kChunkMask + 1]));
  }
  size_t bytes = sizeof(uint32_t) + numberBytes(key.size()) + numberBytes(value.size()) +
                 key.size() + value.size();
  char* p = allocate(bytes);
  // The use count starts at 0. It is accessed by memcpy throughout, since records are packed and
  // may start at any address.
  std::memset(p, 0, sizeof(uint32_t));
  char* w = putNumber(putNumber(p + sizeof(uint32_t), key.size()), value.size());
  if (!key.empty()) std::memcpy(w, key.data(), key.size());
  if (!value.empty()) std::memcpy(w + key.size(), value.data(), value.size());
  uint32_t n = count_;
  records_[n >> kChunkShift][n & kChunkMask] = p;
  place(uint64_t(hash) << 32 | (uint64_t(n) + 1));
  ++count_;
  return n;
}

uint32_t TCnameStore::uses(uint32_t n) const {
  uint32_t u;
  std::memcpy(&u, record(n), sizeof u);
  return u;
}

void TCnameStore::use(uint32_t n) {
  char* p = record(n);
  uint32_t u;
  std::memcpy(&u, p, sizeof u);
  ++u;
  std::memcpy(p, &u, sizeof u);
}

char* TCnameStore::allocate(size_t bytes) {
  // The rest of the old block is given up, because a record must lie in one piece.
  if (bytes > freeBytes_) {
    size_t size = bytes > nextBlock_ ? bytes : nextBlock_;
    // Not cleared: a record is written whole before it is read.
    blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
    free_ = blocks_.back().get();
    freeBytes_ = size;
    if (nextBlock_ < kLargestBlock) nextBlock_ *= 2;
  }
  char* p = free_;
  free_ += bytes;
  freeBytes_ -= bytes;
  return p;
}

// Probes from the same start as find(), the hash's low bits, and needs an empty slot.
void TCnameStore::place(uint64_t slot) {
  size_t mask = slots_.size() - 1;
  size_t i = (slot >> 32) & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = slot;
}

// The new table is allocated before the swap, so a throw leaves slots_ intact. Slots carry their
// hashes, so no key is read again.
void TCnameStore::grow() {
  std::vector<uint64_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  for (uint64_t s : old) {
    if (s != 0) place(s);
  }
}

std::vector<uint32_t> TCnameStore::ordered(uint32_t from) const {
  struct Item {
    uint64_t prefix;
    uint32_t n;
  };
  std::vector<Item> items;
  items.reserve(count_ > from ? count_ - from : 0);
  for (uint32_t n = from; n < count_; ++n) items.push_back(Item{TCnameKey::orderPrefix(key(n)), n});
  // Smaller prefixes come first, while compare() is positive when its first argument does.
  std::sort(items.begin(), items.end(), [this](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return TCnameKey::compare(key(a.n), key(b.n)) > 0;
  });
  std::vector<uint32_t> numbers;
  numbers.reserve(items.size());
  for (const Item& item : items) numbers.push_back(item.n);
  return numbers;
}
