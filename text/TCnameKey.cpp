// text/TCnameKey.cpp: making keys of codes and back, their narrow form and their
// code order, read straight from the bytes.
#include "text/TCnameKey.h"

#include <algorithm>
#include <cstring>

#include "text/TCstring.h"

namespace {

// True when code c comes back as itself from narrow() and decoding; last says
// whether it ends the name (a lead byte of its own survives only there).
bool survives(char16_t c, bool last) {
  if (c > 0xFF) return TCstring::isLeadByte(static_cast<unsigned char>(c >> 8));
  if (c == 0) return false;
  int kind = TCstring::kByteTable[c];
  return kind == 1 || (kind == 2 && last);
}

void encodeCodeForm(std::u16string_view codes, std::string* out) {
  out->resize(1 + 2 * codes.size());
  char* w = out->data();
  *w++ = '\xFF';
  for (char16_t c : codes) {
    *w++ = static_cast<char>(c >> 8);
    *w++ = static_cast<char>(c & 0xFF);
  }
}

// The codes of a key one after another, decoded as TCstring decodes bytes.
class CodeReader {
 public:
  explicit CodeReader(std::string_view key)
      : p_(reinterpret_cast<const unsigned char*>(key.data())),
        end_(p_ + key.size()),
        pairs_(TCnameKey::isCodeForm(key)) {
    if (pairs_) ++p_;
  }
  bool atEnd() const { return p_ >= end_; }
  uint32_t next() {
    if (pairs_) {
      uint32_t c = uint32_t(p_[0]) << 8 | p_[1];
      p_ += 2;
      return c;
    }
    unsigned char b = *p_++;
    if (TCstring::isLeadByte(b) && p_ != end_) return uint32_t(b) << 8 | *p_++;
    return b;
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  bool pairs_;
};

}  // namespace

void TCnameKey::encode(std::u16string_view codes, std::string* out) {
  size_t n = codes.size();
  const char16_t* p = codes.data();
  // One byte a code while the codes are ASCII and none is 0, four at a time: the
  // common case, which needs no more room than this.
  out->resize(n);
  char* w = out->data();
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    uint64_t zero = (word - 0x0001000100010001ull) & ~word & 0x8000800080008000ull;
    if ((word & 0xFF80FF80FF80FF80ull) || zero) break;
    for (int j = 0; j < 4; ++j) w[i + j] = static_cast<char>(p[i + j]);
  }
  for (; i < n && p[i] < 0x80 && p[i] != 0; ++i) w[i] = static_cast<char>(p[i]);
  if (i == n) return;
  out->resize(2 * n);
  char* start = out->data();
  w = start + i;
  for (; i < n; ++i) {
    char16_t c = p[i];
    if (c < 0x80 && c != 0) {
      *w++ = static_cast<char>(c);
      continue;
    }
    if (!survives(c, i + 1 == n)) {
      encodeCodeForm(codes, out);
      return;
    }
    if (c > 0xFF) *w++ = static_cast<char>(c >> 8);
    *w++ = static_cast<char>(c & 0xFF);
  }
  out->resize(static_cast<size_t>(w - start));
}

void TCnameKey::encode(const TCstring& name, std::string* out) { encode(name.view(), out); }

void TCnameKey::decode(std::string_view key, TCstring* out) {
  if (!isCodeForm(key)) {
    out->assign(key.data(), key.size());
    return;
  }
  out->clear();
  for (CodeReader r(key); !r.atEnd();) out->append(r.next());
}

void TCnameKey::appendNarrow(std::string_view key, std::string* out) {
  if (!isCodeForm(key)) {
    out->append(key);
    return;
  }
  for (CodeReader r(key); !r.atEnd();) {
    uint32_t c = r.next();
    if (c == 0) break;
    if (c > 0xFF) out->push_back(static_cast<char>(c >> 8));
    out->push_back(static_cast<char>(c & 0xFF));
  }
}

size_t TCnameKey::narrowSize(std::string_view key) {
  if (!isCodeForm(key)) return key.size();
  size_t n = 0;
  for (CodeReader r(key); !r.atEnd();) {
    uint32_t c = r.next();
    if (c == 0) break;
    n += c > 0xFF ? 2 : 1;
  }
  return n;
}

int TCnameKey::compare(std::string_view a, std::string_view b) {
  if (!isCodeForm(a) && !isCodeForm(b)) {
    // Equal ASCII bytes are equal one-byte codes and leave both keys at the start
    // of a character.
    size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i] && static_cast<unsigned char>(a[i]) < 0x80) ++i;
    a.remove_prefix(i);
    b.remove_prefix(i);
  }
  CodeReader x(a), y(b);
  for (;;) {
    if (x.atEnd()) return y.atEnd() ? 0 : 1;
    if (y.atEnd()) return -1;
    uint32_t cx = x.next(), cy = y.next();
    if (cx != cy) return cx < cy ? 1 : -1;
  }
}

uint64_t TCnameKey::orderPrefix(std::string_view key) {
  // The codes in a form whose byte order is their order, no code's bytes the start
  // of another's: 0-0x7F as one byte, 0x80-0xFF as 0x80 and the code, the rest as
  // 0x81 and the two bytes. Cut to eight bytes and filled with zeros, it can only
  // tie where the codes differ, never order them the wrong way.
  uint64_t prefix = 0;
  int bytes = 0;
  auto put = [&](uint32_t b) {
    if (bytes < 8) prefix |= uint64_t(b) << (56 - 8 * bytes++);
  };
  for (CodeReader r(key); !r.atEnd() && bytes < 8;) {
    uint32_t c = r.next();
    if (c < 0x80) {
      put(c);
    } else if (c <= 0xFF) {
      put(0x80);
      put(c);
    } else {
      put(0x81);
      put(c >> 8);
      put(c & 0xFF);
    }
  }
  return prefix;
}
