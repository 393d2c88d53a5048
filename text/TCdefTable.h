// text/TCdefTable.h: a table of definitions (name, parameter text, value). One class
// serves as the macro table, the enum-constant table and the argument bindings of
// one macro call. A name occurs at most once and is never empty.
#ifndef JMOLD_TEXT_TCDEFTABLE_H
#define JMOLD_TEXT_TCDEFTABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/TChash.h"
#include "text/TCstring.h"

// What expanding a definition without parameters gives when no table has changed
// since: the output bytes of its value with every name in it expanded, and what
// those expansions count for the expansion guards. Kept by the engine, which
// makes one only for values that are plain text through and through.
struct TCdefExpansion {
  uint64_t macroGeneration = 0;  // the tables it was made for (0: none yet)
  uint64_t enumGeneration = 0;
  bool plain = false;            // false: the value must be expanded token by token
  std::string bytes;
  uint32_t expansions = 0;       // the definition's own and those of its names
  uint64_t codes = 0;            // codes those expansions put in front of the line
  uint32_t lastStart = 0;        // first code of the last token that may join
                                 // what follows (0: none may)
  // For a definition with parameters, its parameter list, parsed once when it is
  // defined: the names in the order a call binds them, up to the empty one that
  // ends the list (with whether each stands before the closing parenthesis).
  // These do not depend on the tables.
  bool paramsParsed = false;
  std::vector<std::u16string> paramNames;
  std::vector<bool> paramAtClose;
  // Its call plan: the value as segments of three numbers: begin, end, and 0 for
  // text of the value or 1 + the index of the argument that replaces it.
  bool planned = false;
  std::vector<uint32_t> segments;
  // The plan as Shift-JIS bytes, when the value's codes read back as the same
  // codes: the value's bytes and segments of four numbers (byte begin, byte end,
  // 0 or 1 + argument index, the codes of a text segment).
  bool bytesExact = false;
  std::string valueBytes;
  std::vector<uint32_t> byteSegments;
};

// A definition: name, parameter text and value, as codes in one piece of the
// table's arena. The views stay valid until the entry is removed, the table
// cleared or the name added again.
struct TCdefEntry {
  std::u16string_view name() const { return {codes, nameLength}; }
  std::u16string_view params() const { return {codes + nameLength, paramsLength}; }
  std::u16string_view value() const { return {codes + nameLength + paramsLength, valueLength}; }
  bool hasParams() const { return paramsLength != 0; }
  // Whether the engine has expanded it before by a fast path (its known bytes or
  // call plan made once), which a definition used once never pays for.
  bool expandedBefore() const { return expansion && expansion->macroGeneration != 0; }

  const char16_t* codes = nullptr;
  mutable std::unique_ptr<TCdefExpansion> expansion;
  // A removed entry keeps its lengths: their sum is what its piece can hold.
  uint32_t nameLength = 0;
  uint32_t paramsLength = 0;
  uint32_t valueLength = 0;
  mutable uint32_t uses = 0;  // expansions of it counted by the engine
};

class TCdefTable {
 public:
  // Names are hashed with a fast multiplicative hash keyed from the process's hash
  // key. An insertion displaced this far from its home slot means the names
  // collide under it (by chance or by design): the table changes to the process's
  // keyed strong hash (TChash), under which no input can choose its collisions.
  static constexpr uint32_t kMaxFastProbe = 32;

  TCdefTable() : TCdefTable(false) {}
  // strongHash starts the table on the strong hash (tests of that path).
  explicit TCdefTable(bool strongHash);
  TCdefTable(const TCdefTable&) = delete;
  TCdefTable& operator=(const TCdefTable&) = delete;
  ~TCdefTable();

  // Stores the definition and returns 1; an existing entry of that name gets the
  // new params and value. Returns 0 and changes nothing for a null or empty name.
  // A null params or value is stored as an empty string.
  int add(const TCstring* name, const TCstring* params, const TCstring* value);
  // Deletes the entry of that name, if any.
  void remove(const TCstring* name);
  // The entry of that name, or null. Most names the tokenizer meets are not
  // defined; a bit per first two codes, then one per (length, first two and last
  // code), answer most of those before any hashing. Valid until the entry is removed, the table cleared or
  // the name added again.
  const TCdefEntry* entry(std::u16string_view name) const {
    if (name.empty() || count_ == 0 || !mayHold(name.data(), name.size())) return nullptr;
    return lookup(name.data(), name.size());
  }
  // The same for a name of n ASCII bytes (each byte one code).
  const TCdefEntry* entryAscii(const char* name, size_t n) const {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(name);
    if (n == 0 || count_ == 0 || !mayHold(b, n)) return nullptr;
    return lookup(b, n);
  }
  bool contains(std::u16string_view name) const { return entry(name) != nullptr; }
  bool containsAscii(const char* name, size_t n) const { return entryAscii(name, n) != nullptr; }
  void clear();
  uint32_t count() const { return count_; }
  // Changes with every add, remove and clear: what was derived from the entries
  // holds while it stays the same.
  uint64_t generation() const { return generation_; }
  // The entries in ascending order of TCstring::compare (for listings and tests).
  std::vector<const TCdefEntry*> sorted() const;
  // True once the table has changed to the strong hash (for tests).
  bool usesStrongHash() const { return strong_; }

 private:
  // 1 + the entry's index in store_, 0 when free; and the name's hash.
  struct Slot {
    uint32_t entry;
    uint32_t hash;
  };

  // The filter bit of a name of n codes (char16_t) or ASCII bytes, n > 0: the same
  // in either form. Length, first two and last code are mixed by one multiply, so
  // the short common names of Java source ("int", "count", "System") rarely share
  // a bit with a macro of the same length and outer codes, and pass here without
  // a lookup.
  template <typename Code>
  static uint32_t filterBit(const Code* name, size_t n) {
    uint32_t packed = uint32_t(name[0]) + uint32_t(name[n > 1 ? 1 : 0]) * 0x100u +
                      uint32_t(name[n - 1]) * 0x10000u + static_cast<uint32_t>(n) * 0x1000000u;
    return (packed * 0x9E3779B1u) >> (32 - kFilterBitsLog2);
  }
  // The prefix bit of such a name: its first two codes, the second 0 for a name
  // of one. Macro names and the names of Java source seldom begin alike (upper
  // case against lower), so most names stop here, after two loads.
  template <typename Code>
  static uint32_t prefixBit(const Code* name, size_t n) {
    return (uint32_t(name[0]) & 0xFFu) | (uint32_t(n > 1 ? name[1] : 0) & 0xFFu) << 8;
  }
  template <typename Code>
  bool mayHold(const Code* name, size_t n) const {
    uint32_t first = prefixBit(name, n);
    if (!(prefixes_[first >> 6] >> (first & 63) & 1)) return false;
    uint32_t bit = filterBit(name, n);
    return filter_[bit >> 6] >> (bit & 63) & 1;
  }
  void noteName(const char16_t* name, size_t n) {
    uint32_t first = prefixBit(name, n), bit = filterBit(name, n);
    prefixes_[first >> 6] |= uint64_t(1) << (first & 63);
    filter_[bit >> 6] |= uint64_t(1) << (bit & 63);
  }
  // Hash of the codes (char16_t) or ASCII bytes (unsigned char): a name hashes the
  // same whichever form it is read in.
  uint32_t hash(const unsigned char* name, size_t n) const;
  uint32_t hash(const char16_t* name, size_t n) const;
  uint32_t strongHash(const char16_t* name, size_t n) const;
  uint32_t strongHash(const unsigned char* name, size_t n) const;
  template <typename Code>
  const TCdefEntry* lookup(const Code* name, size_t n) const;
  // The slot holding the name, or the free slot where it would go.
  size_t slotOf(std::u16string_view name, uint32_t h) const;
  void insert(uint32_t index);
  void rebuild(size_t capacity, bool strong);
  TCdefEntry& entryAt(uint32_t index) const { return store_[index >> kChunkBits][index & (kChunk - 1)]; }
  const TCdefEntry& at(const Slot& s) const { return entryAt(s.entry - 1); }
  // Room for n codes in the arena.
  char16_t* allocate(size_t n);

  // Entries live in chunks that never move, and removed ones are reused.
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunk = 1u << kChunkBits;
  std::vector<std::unique_ptr<TCdefEntry[]>> store_;
  uint32_t stored_ = 0;  // entries made
  std::vector<uint32_t> free_;
  // The codes of every entry, in large blocks. A redefinition that fits reuses
  // its entry's piece; one that does not leaves it unused, so the arena never
  // holds more than the definitions read.
  std::vector<std::unique_ptr<char16_t[]>> blocks_;
  char16_t* blockNext_ = nullptr;
  size_t blockLeft_ = 0;
  // Open addressing with linear probing, at most half full, 8 bytes a slot. Every entry lies
  // within maxProbe_ slots of its home slot, so a lookup looks at no more slots
  // than that, however many names collide.
  std::vector<Slot> slots_;
  uint32_t count_ = 0;
  uint32_t maxProbe_ = 0;
  uint64_t generation_ = 1;
  bool strong_ = false;
  uint64_t key_[2];  // of the fast hash, drawn from the process's hash key
  // Bits set for every name ever added (never cleared but by clear()).
  static constexpr unsigned kFilterBitsLog2 = 14;
  uint64_t filter_[(1u << kFilterBitsLog2) / 64] = {};
  uint64_t prefixes_[(1u << 16) / 64] = {};
};

#endif  // JMOLD_TEXT_TCDEFTABLE_H
