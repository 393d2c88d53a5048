// text/TChash.cpp: SipHash-1-3 over 16-bit codes, four codes to a 64-bit word (the
// same words as the codes' little-endian bytes), or over bytes, eight to a word,
// and the per-process key.
#include "text/TChash.h"

#include <cstring>

#include <sys/random.h>
#include <unistd.h>

#include <chrono>

namespace {

uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
  uint64_t v0, v1, v2, v3;

  State(uint64_t k0, uint64_t k1)
      : v0(k0 ^ 0x736f6d6570736575ull),
        v1(k1 ^ 0x646f72616e646f6dull),
        v2(k0 ^ 0x6c7967656e657261ull),
        v3(k1 ^ 0x7465646279746573ull) {}

  void round() {
    v0 += v1;
    v1 = rotl(v1, 13) ^ v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16) ^ v2;
    v0 += v3;
    v3 = rotl(v3, 21) ^ v0;
    v2 += v1;
    v1 = rotl(v1, 17) ^ v2;
    v2 = rotl(v2, 32);
  }

  void absorb(uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }

  uint64_t finish(size_t bytes, uint64_t tail) {
    absorb(tail | (uint64_t(bytes) << 56));
    v2 ^= 0xff;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

// Up to four codes from p as one word, the first in the low bits.
uint64_t word(const char16_t* p, size_t n) {
  uint64_t w = 0;
  for (size_t i = 0; i < n; ++i) w |= uint64_t(p[i]) << (16 * i);
  return w;
}

// Up to eight bytes from p as one word, the first in the low bits.
uint64_t byteWord(const char* p, size_t n) {
  uint64_t w = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (n == 8) {
    std::memcpy(&w, p, 8);
    return w;
  }
#endif
  for (size_t i = 0; i < n; ++i) w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
  return w;
}

TChash drawKey() {
  uint64_t key[2] = {0, 0};
  if (getrandom(key, sizeof key, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof key)) {
    uint64_t now = static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    key[0] ^= now ^ reinterpret_cast<uintptr_t>(&key);
    key[1] ^= rotl(now, 29) ^ (uint64_t(getpid()) << 32) ^
              reinterpret_cast<uintptr_t>(&drawKey);
  }
  return TChash(key[0], key[1]);
}

}  // namespace

const TChash& TChash::process() {
  static const TChash hash = drawKey();
  return hash;
}

uint64_t TChash::codes(const char16_t* p, size_t n) const {
  State s(k0_, k1_);
  size_t whole = n & ~size_t(3);
  for (size_t i = 0; i < whole; i += 4) s.absorb(word(p + i, 4));
  return s.finish(n * 2, word(p + whole, n - whole));
}

uint64_t TChash::bytes(const char* p, size_t n) const {
  State s(k0_, k1_);
  size_t whole = n & ~size_t(7);
  for (size_t i = 0; i < whole; i += 8) s.absorb(byteWord(p + i, 8));
  return s.finish(n, byteWord(p + whole, n - whole));
}
