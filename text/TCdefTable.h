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
#include "text/TChugePageAllocator.h"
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
  // Kept by the table: the length of the definition's parameter text.
  uint32_t paramsLength = 0;
};

// A definition: name, parameter text and value, in one piece of the table's
// arena. Most definitions are held as their Shift-JIS bytes (bytes form): those
// whose name is single-byte characters and whose parameter text and value encode
// to bytes that decode to the same codes again; the others as codes. The views
// stay valid until the entry is removed, the table cleared or the name added
// again.
struct TCdefEntry {
  enum Part { kName, kParams, kValue };
  bool inBytes() const { return (text_ & kBytesForm) != 0; }
  // The part's bytes; in bytes form only.
  std::string_view bytes(Part part) const {
    return {reinterpret_cast<const char*>(text()) + offset(part), length(part)};
  }
  // The part's codes: a view of the entry (codes form) or of *scratch, into which
  // the bytes are decoded.
  std::u16string_view codes(Part part, std::u16string* scratch) const;
  // The same as a string of its own (listings and tests).
  std::u16string name() const { return own(kName); }
  std::u16string params() const { return own(kParams); }
  std::u16string value() const { return own(kValue); }
  // The codes the value has (the expansion guard counts codes).
  uint32_t valueCodes() const;
  bool valueEmpty() const { return valueLength_ == 0; }
  bool hasParams() const { return paramsLength() != 0; }
  // Whether the engine has expanded it before by a fast path (its known bytes or
  // call plan made once), which a definition used once never pays for.
  bool expandedBefore() const { return expansion && expansion->macroGeneration != 0; }
  // Whether the engine has counted a use of it; noteUse counts one and says
  // whether there was one before.
  bool used() const { return (text_ & kUsed) != 0; }
  bool noteUse() const {
    bool before = used();
    text_ |= kUsed;
    return before;
  }

  // Made by the engine; a definition with parameters always has one, which holds
  // the length of its parameter text.
  mutable std::unique_ptr<TCdefExpansion> expansion;

 private:
  friend class TCdefTable;
  // The low bits of the piece's address (pieces are aligned to four bytes).
  static constexpr uintptr_t kBytesForm = 1, kUsed = 2, kFlags = 3;
  const unsigned char* text() const { return reinterpret_cast<const unsigned char*>(text_ & ~kFlags); }
  uint32_t paramsLength() const { return expansion ? expansion->paramsLength : 0; }
  // In bytes (bytes form) or codes.
  uint32_t length(Part part) const {
    return part == kName ? nameLength_ : part == kParams ? paramsLength() : valueLength_;
  }
  size_t offset(Part part) const {
    return part == kName ? 0 : part == kParams ? nameLength_ : size_t(nameLength_) + paramsLength();
  }
  std::u16string own(Part part) const {
    std::u16string scratch;
    return std::u16string(codes(part, &scratch));
  }

  mutable uintptr_t text_ = 0;
  uint32_t nameLength_ = 0;
  // A removed entry keeps the value's length as the room its piece has (its
  // parameter text's length added): the next name may reuse the piece.
  uint32_t valueLength_ = 0;
};

class TCdefTable {
 public:
  // Names are hashed with a fast multiplicative hash keyed from the process's hash
  // key. An insertion displaced more than kMaxFastProbe + 2 log2(slots) from its
  // home slot means the names collide under it (by design, or by a chance too
  // small to matter): the table changes to the process's keyed strong hash
  // (TChash), under which no input can choose its collisions. Random names in a
  // table at most half full reach about 2 log2(slots) - 10 (34 for a million).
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
  // A definition without parameters held as bytes waits for its slot as with
  // addBytes (enum constants, -d definitions).
  int add(const TCstring* name, const TCstring* params, const TCstring* value);
  // add() that gives the entry stored (null where add() gives 0), valid as
  // entry() says.
  const TCdefEntry* put(const TCstring* name, const TCstring* params, const TCstring* value);
  // The same for a definition read as Shift-JIS bytes, held as those bytes: the
  // name non-empty and of single-byte characters (no lead byte, none decoding
  // drops, no 0), the parameter text and the value bytes that decode to codes
  // and back to the same bytes (every lead byte with its trail byte, no byte
  // decoding drops, no 0). The name is hashed once.
  const TCdefEntry* putBytes(std::string_view name, std::string_view params, std::string_view value);
  // putBytes of a definition without parameters, for long runs of definitions:
  // the table writes its slot a few definitions later, having fetched it
  // meanwhile, and before anything reads the table (so nothing can tell).
  void addBytes(std::string_view name, std::string_view value);
  // Deletes the entry of that name, if any.
  void remove(const TCstring* name);
  // The entry of that name, or null. Most names the tokenizer meets are not
  // defined; a bit per first two codes, then one per (length, first two and last
  // code), answer most of those before any hashing. Valid until the entry is removed, the table cleared or
  // the name added again.
  const TCdefEntry* entry(std::u16string_view name) const {
    if (name.empty() || !mayHold(name.data(), name.size())) return nullptr;
    settle();
    return lookup(name.data(), name.size());
  }
  // The same for a name of n ASCII bytes (each byte one code).
  const TCdefEntry* entryAscii(const char* name, size_t n) const {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(name);
    if (n == 0 || !mayHold(b, n)) return nullptr;
    settle();
    return lookup(b, n);
  }
  bool contains(std::u16string_view name) const { return entry(name) != nullptr; }
  bool containsAscii(const char* name, size_t n) const { return entryAscii(name, n) != nullptr; }
  void clear();
  uint32_t count() const {
    settle();
    return count_;
  }
  // count() == 0, without completing what addBytes left pending.
  bool empty() const { return count_ == 0 && pendingCount_ == 0; }
  // Changes with every add, remove and clear: what was derived from the entries
  // holds while it stays the same.
  uint64_t generation() const { return generation_; }
  // Changes the generation without changing an entry: for a reader that reads
  // the entries otherwise from now on, so that what it derived before is made
  // again.
  void invalidate() { ++generation_; }
  // The entries in ascending order of TCstring::compare (for listings and tests).
  std::vector<const TCdefEntry*> sorted() const;
  // True once the table has changed to the strong hash (for tests).
  bool usesStrongHash() const {
    settle();
    return strong_;
  }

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
  template <typename Code>
  void noteName(const Code* name, size_t n) {
    uint32_t first = prefixBit(name, n), bit = filterBit(name, n);
    prefixes_[first >> 6] |= uint64_t(1) << (first & 63);
    filter_[bit >> 6] |= uint64_t(1) << (bit & 63);
  }
  // Hash of the codes (char16_t) or ASCII bytes (unsigned char): a name hashes the
  // same whichever form it is read in.
  uint32_t hash(const unsigned char* name, size_t n) const;
  uint32_t hash(const char16_t* name, size_t n) const;
  uint32_t hashOf(const TCdefEntry& e) const;
  uint32_t finish(uint64_t h) const;
  uint32_t fastProbeLimit() const {
    return kMaxFastProbe + 2 * static_cast<uint32_t>(__builtin_ctzll(slots_.size()));
  }
  uint32_t strongHash(const char16_t* name, size_t n) const;
  uint32_t strongHash(const unsigned char* name, size_t n) const;
  template <typename Code>
  const TCdefEntry* lookup(const Code* name, size_t n) const;
  // The slot holding the name of hash h, or, when none does, the free slot where
  // it goes (past maxProbe_ when it is that far from home).
  template <typename Code>
  size_t slotOf(const Code* name, size_t n, uint32_t h) const;
  // The entry of the name, made (empty, in its slot) when there is none; *made
  // says which.
  template <typename Code>
  TCdefEntry* place(const Code* name, size_t n, bool* made);
  // Room for bytes in the entry's piece, a new piece when its own is too small.
  unsigned char* room(TCdefEntry* entry, size_t bytes);
  void setParamsLength(TCdefEntry* entry, uint32_t n);
  void rebuild(size_t capacity, bool strong);
  // Writes the slots of the definitions addBytes left pending. A table is never
  // a const object: a lookup through a const reference may complete them.
  void settle() const {
    if (pendingCount_ != 0) const_cast<TCdefTable*>(this)->insertPending();
  }
  void insertPending();
  // A free entry's index: the next of the last chunk, most often.
  uint32_t newEntry() {
    if (free_.empty() && (stored_ & (kChunk - 1)) != 0) return stored_++;
    return newEntryElsewhere();
  }
  uint32_t newEntryElsewhere();
  void insertSlot(uint32_t index, uint32_t h);
  TCdefEntry& entryAt(uint32_t index) const { return store_[index >> kChunkBits][index & (kChunk - 1)]; }
  const TCdefEntry& at(const Slot& s) const { return entryAt(s.entry - 1); }
  // A piece of n bytes, aligned to four, in the arena.
  unsigned char* allocate(size_t n) {
    n = (n + 3) & ~size_t(3);
    if (n > blockLeft_) return allocateBlock(n);
    unsigned char* p = blockNext_;
    blockNext_ += n;
    blockLeft_ -= n;
    return p;
  }
  unsigned char* allocateBlock(size_t n);

  // Entries live in chunks that never move, and removed ones are reused.
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunk = 1u << kChunkBits;
  std::vector<std::unique_ptr<TCdefEntry[]>> store_;
  uint32_t stored_ = 0;  // entries made
  std::vector<uint32_t> free_;
  // The text of every entry, in large blocks. A redefinition that fits reuses its
  // entry's piece; one that does not leaves it unused, so the arena never holds
  // more than the definitions read.
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  unsigned char* blockNext_ = nullptr;
  size_t blockLeft_ = 0;
  // Open addressing with linear probing, at most half full, 8 bytes a slot. Every entry lies
  // within maxProbe_ slots of its home slot, so a lookup looks at no more slots
  // than that, however many names collide. An array of 2 MiB or more (tables of
  // 131,072 names or more) is of huge pages: every look-up lands in it at random.
  using Slots = std::vector<Slot, TChugePageAllocator<Slot>>;
  Slots slots_;
  uint32_t count_ = 0;
  uint32_t maxProbe_ = 0;
  uint64_t generation_ = 1;
  std::string nameBytes_, textBytes_;  // scratch of add() and put()
  // Definitions of addBytes, stored in their entries but not yet in a slot.
  static constexpr uint32_t kBatch = 16;
  struct Pending {
    uint32_t index;
    uint32_t hash;
  };
  Pending pending_[kBatch];
  uint32_t pendingCount_ = 0;
  bool strong_ = false;
  uint64_t key_[2];  // of the fast hash, drawn from the process's hash key
  // Bits set for every name ever added (never cleared but by clear()).
  static constexpr unsigned kFilterBitsLog2 = 14;
  uint64_t filter_[(1u << kFilterBitsLog2) / 64] = {};
  uint64_t prefixes_[(1u << 16) / 64] = {};
};

#endif  // JMOLD_TEXT_TCDEFTABLE_H
