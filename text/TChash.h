// text/TChash.h: the hash of names for every table keyed by source text. It is
// keyed (SipHash-1-3 over the 16-bit codes) with a key drawn once per process, so
// which names collide changes from run to run and a source cannot be written to
// make every lookup walk one long chain. Nothing that is saved depends on it.
#ifndef JMOLD_TEXT_TCHASH_H
#define JMOLD_TEXT_TCHASH_H

#include <cstddef>
#include <cstdint>
#include <string_view>

class TChash {
 public:
  TChash(uint64_t k0, uint64_t k1) : k0_(k0), k1_(k1) {}
  // The process's hash; its key is drawn from the system's random source on the
  // first call (from the clock and addresses when there is none).
  static const TChash& process();

  uint64_t codes(const char16_t* p, size_t n) const;
  uint64_t codes(std::u16string_view v) const { return codes(v.data(), v.size()); }
  // The same over bytes, for names kept as bytes (file names, the names of tag and
  // map files).
  uint64_t bytes(const char* p, size_t n) const;
  uint64_t bytes(std::string_view v) const { return bytes(v.data(), v.size()); }

 private:
  uint64_t k0_, k1_;
};

// The hash functor of the hash tables keyed by views of names. Deliberately not
// noexcept: libstdc++ then keeps each key's hash in its node, so a lookup compares
// the codes of a key only when the hashes agree.
struct TCnameHash {
  size_t operator()(std::u16string_view v) const {
    return static_cast<size_t>(TChash::process().codes(v));
  }
};

// The same for tables keyed by byte strings (std::string converts to the view).
struct TCbytesHash {
  size_t operator()(std::string_view v) const {
    return static_cast<size_t>(TChash::process().bytes(v));
  }
};

#endif  // JMOLD_TEXT_TCHASH_H
