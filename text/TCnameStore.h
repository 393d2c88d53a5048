// text/TCnameStore.h: a set of names for tables that never remove: each name a key
// (TCnameKey) with a value of bytes and a use count, numbered from 0 in the order
// they were added. Names live as records in one arena of blocks that never move;
// the index is open addressing with linear probing, at most half full, one 8-byte
// slot (hash, number) per two names or more. Keys are hashed with the process's
// keyed hash, so no input can choose its collisions.
#ifndef JMOLD_TEXT_TCNAMESTORE_H
#define JMOLD_TEXT_TCNAMESTORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TCnameStore {
 public:
  static constexpr uint32_t kAbsent = 0xFFFFFFFFu;

  TCnameStore();
  ~TCnameStore();
  TCnameStore(const TCnameStore&) = delete;
  TCnameStore& operator=(const TCnameStore&) = delete;

  uint32_t count() const { return count_; }
  // The number of the name with this key, or kAbsent.
  uint32_t find(std::string_view key) const { return find(key, hash(key)); }
  // The same for the key's hash (hashOf), which add() takes again: a name looked
  // up and then added is hashed once.
  uint32_t find(std::string_view key, uint32_t hash) const;
  static uint32_t hashOf(std::string_view key) { return hash(key); }
  // Adds key, which is not in the store yet, with a copy of value and no uses;
  // returns its number. Out of memory it throws and the store is as it was.
  uint32_t add(std::string_view key, std::string_view value) { return add(key, value, hash(key)); }
  uint32_t add(std::string_view key, std::string_view value, uint32_t hash);

  // The key, value and uses of name n (below count()); the views stay valid while
  // the store exists.
  std::string_view key(uint32_t n) const { return Record(record(n)).key(); }
  std::string_view value(uint32_t n) const { return Record(record(n)).value(); }
  uint32_t uses(uint32_t n) const;
  void use(uint32_t n);
  // The numbers from `from` to count() - 1, ascending by key in the code order of
  // TCnameKey::compare. Keys are read once each for their order prefixes, and
  // again only where two prefixes tie.
  std::vector<uint32_t> ordered(uint32_t from) const;

 private:
  // A record in the arena: uses (4 bytes), the key length and the value length as
  // base-128 numbers, the key, the value.
  class Record {
   public:
    explicit Record(const char* p);
    std::string_view key() const { return {key_, keyBytes_}; }
    std::string_view value() const { return {key_ + keyBytes_, valueBytes_}; }

   private:
    const char* key_;
    size_t keyBytes_;
    size_t valueBytes_;
  };

  static constexpr uint32_t kChunkShift = 10;  // names per chunk of the record list: 1024
  static constexpr uint32_t kChunkMask = (1u << kChunkShift) - 1;

  const char* record(uint32_t n) const { return records_[n >> kChunkShift][n & kChunkMask]; }
  char* record(uint32_t n) { return records_[n >> kChunkShift][n & kChunkMask]; }
  static uint32_t hash(std::string_view key);
  // Room for a record of `bytes` in the arena; a new block when the last is full.
  char* allocate(size_t bytes);
  void place(uint64_t slot);
  void grow();

  // A slot is hash << 32 | (number + 1); 0 is empty.
  std::vector<uint64_t> slots_;
  std::vector<std::unique_ptr<char*[]>> records_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // the unused end of the last block
  size_t freeBytes_ = 0;
  size_t nextBlock_ = 4096;
  uint32_t count_ = 0;
};

#endif  // JMOLD_TEXT_TCNAMESTORE_H
