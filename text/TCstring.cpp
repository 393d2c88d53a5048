// text/TCstring.cpp: storage, Shift-JIS decoding and encoding, ordering and the
// number reader of TCstring.
#include "text/TCstring.h"

#include <array>
#include <cassert>
#include <cstring>
#include <new>

namespace {

// Class of every code up to 0xFF, in rows of sixteen.
constexpr std::array<unsigned char, 256> kClasses = {{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,  // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x10
    1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0x20  !"#$%&'()*+,-./
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2,  // 0x30 0-9 :;<=>?
    2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 0x40 @A-O
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2,  // 0x50 P-Z [\]^_
    2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // 0x60 `a-o
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2, 2, 2, 2, 0,  // 0x70 p-z {|}~ DEL
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0x80
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0x90
    2, 2, 2, 2, 2, 2, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // 0xA0 half-width kana from 0xA6
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // 0xB0
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // 0xC0
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // 0xD0
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0xE0
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0xF0
}};

// The bytes that go on a name, by their classes: letters, digits, the underscore.
constexpr TCstring::ByteSet nameBytesOf(const std::array<unsigned char, 256>& classes) {
  // Value-initialised, so a flag is false until the loop sets it. The function is constexpr, which
  // lets kNameBytes be computed before the program runs, with no dependence on initialisation
  // order.
  TCstring::ByteSet part{};
  for (int b = 0; b < 256; ++b) {
    int k = classes[static_cast<size_t>(b)];
    part.has[b] = b == '_' || k == TCstring::CharUpper || k == TCstring::CharLower || k == TCstring::CharDigit;
  }
  return part;
}

}  // namespace

const std::array<unsigned char, 256> TCstring::kClassTable = kClasses;
const TCstring::ByteSet TCstring::kNameBytes = nameBytesOf(kClasses);

// Bytes a Shift-JIS character starts with: 1 single, 2 lead, 0 dropped.
const unsigned char TCstring::kByteTable[256] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x00
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x10
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x20
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x30
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x40
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x50
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x60
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x70
    0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0x80 invalid, then leads
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0x90
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0xA0 invalid, then kana
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0xB0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0xC0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0xD0
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0xE0 leads
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0,  // 0xF0 leads to 0xFC
};

TCstring::TCstring(const char* text) { assign(text); }

// The copy holds just the live codes: room dropped from the front of other and its cached narrow
// text are not taken over.
TCstring::TCstring(const TCstring& other) { assign(&other); }

// Takes the buffer and leaves other empty but usable; its null buf_ keeps its destructor from
// freeing the codes. The narrow cache is not moved, so a pointer from other.narrow() still belongs
// to other.
TCstring::TCstring(TCstring&& other) noexcept
    : buf_(other.buf_), cap_(other.cap_), start_(other.start_), length_(other.length_) {
  other.buf_ = nullptr;
  other.cap_ = other.start_ = other.length_ = 0;
}

TCstring& TCstring::operator=(const TCstring& other) {
  assign(&other);
  return *this;
}

TCstring& TCstring::operator=(TCstring&& other) noexcept {
  // Without this test a self-move would free the very codes it is about to take.
  if (this != &other) {
    delete[] buf_;
    buf_ = other.buf_;
    cap_ = other.cap_;
    start_ = other.start_;
    length_ = other.length_;
    other.buf_ = nullptr;
    other.cap_ = other.start_ = other.length_ = 0;
  }
  return *this;
}

TCstring::~TCstring() { delete[] buf_; }

uint32_t TCstring::countChars(const char* text) {
  return text ? countChars(text, std::strlen(text)) : 0;
}

// Counts by the same rules as decodeInto(), without storing codes: dropped bytes count nothing,
// and a lead byte at the very end counts as one. The bytes 41 83 5C 80 give 2: one single, one
// pair, one dropped.
uint32_t TCstring::countChars(const char* text, size_t bytes) {
  uint32_t n = 0;
  for (size_t i = 0; i < bytes;) {
    int b = kByteTable[static_cast<unsigned char>(text[i])];
    if (b == 0) {
      ++i;
      continue;
    }
    ++n;
    i += (b == 2 && i + 1 < bytes) ? 2 : 1;
  }
  return n;
}

int TCstring::equals(const TCstring& other) const { return view() == other.view() ? 1 : 0; }

bool TCstring::is(const char* ascii) const {
  uint32_t i = 0;
  for (; ascii[i]; ++i) {
    if (i >= length_ || buf_[start_ + i] != static_cast<unsigned char>(ascii[i])) return false;
  }
  // Reaching the end of ascii is not enough: "abc" tested against "ab" stops with i at 2 and
  // length_ at 3, so it is no match.
  return i == length_;
}

int TCstring::compare(const TCstring& other) const {
  int c = view().compare(other.view());
  // The sign is the reverse of strcmp's: 1 means this string sorts before other. "A" compared with
  // "B" gives 1, and so does a string compared with a longer one it begins.
  return c < 0 ? 1 : (c > 0 ? -1 : 0);
}

// Writes the bytes of at most n codes and returns how many were written. out needs room for two
// bytes per code and gets no terminator. A zero code ends the output early.
size_t TCstring::narrowPrefixInto(uint32_t n, char* out) const {
  const char16_t* p = data();
  char* w = out;
  if (n > length_) n = length_;
  uint32_t i = 0;
  for (;;) {
    // Four one-byte codes at a time (none 0, none above 0xFF): the common case.
    while (i + 4 <= n) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      // Taking 1 from a 16-bit lane sets its top bit if the lane was 0, and ~word discards lanes
      // that had that bit already. A borrow may also flag the lane above a zero one, which is
      // harmless because the only question is whether some lane is zero.
      uint64_t zero = (word - 0x0001000100010001ull) & ~word & 0x8000800080008000ull;
      // The step below then handles a single code, after which groups of four are tried again from
      // the new position.
      if ((word & 0xFF00FF00FF00FF00ull) || zero) break;
      for (int j = 0; j < 4; ++j) w[j] = static_cast<char>(p[i + j]);
      w += 4;
      i += 4;
    }
    if (i >= n) break;
    char16_t c = p[i++];
    if (c <= 0xFF) {
      if (c == 0) break;
      *w++ = static_cast<char>(c);
    } else {
      *w++ = static_cast<char>(c >> 8);
      *w++ = static_cast<char>(c & 0xFF);
    }
  }
  return static_cast<size_t>(w - out);
}

void TCstring::appendNarrowTo(std::string* out) const {
  size_t old = out->size();
  // Two bytes per code is the worst case; the second resize cuts to what was written. Three codes
  // of which one is wide get 6 bytes of room and keep 4.
  out->resize(old + 2 * size_t(length_));
  out->resize(old + narrowInto(out->data() + old));
}

// The text is a snapshot in a cache of this object: later changes to the string do not show in it,
// and the next narrow() or a clear() ends its validity.
const char* TCstring::narrow() const {
  if (!narrowCache_) narrowCache_ = std::make_unique<std::string>();
  narrowCache_->clear();
  appendNarrowTo(narrowCache_.get());
  return narrowCache_->c_str();
}

// Blanks and signs may be mixed in front of the number, and the last sign wins, so "- +5" reads as
// 5.
int32_t TCstring::toInt(int consume) {
  uint32_t i = 0;
  bool negative = false;
  for (;; ++i) {
    uint32_t c = at(i);
    if (c == '-') {
      negative = true;
    } else if (c == '+') {
      negative = false;
    } else if (c != ' ' && c != '\t') {
      break;
    }
  }
  // Without a digit nothing is dropped, even when consume is set, and the result is the same 0
  // that a written zero gives.
  if (classOf(at(i)) != CharDigit) return 0;
  uint32_t base = 10;
  // Only a lower-case x selects base 16: "0x1F" gives 1 * 16 + 15 = 31, while "0X1F" reads as 0
  // and stops at the X.
  if (length_ >= 3 && at(i) == '0' && at(i + 1) == 'x') {
    base = 16;
    i += 2;
  }
  uint32_t value = 0;  // unsigned: a number past 32 bits wraps, without undefined behaviour
  for (;; ++i) {
    uint32_t c = at(i), digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    value = value * base + digit;
  }
  if (negative) value = 0u - value;
  // i counts from the start of the string, so blanks, signs and the base prefix go too: "  -12,3"
  // drops 5 codes and leaves ",3".
  if (consume) dropFront(i);
  return static_cast<int32_t>(value);
}

// Writes at most one code per byte, so out needs room for bytes codes; no terminator is added. A
// zero byte is decoded like any other ASCII byte and does not end the text.
uint32_t TCstring::decodeInto(char16_t* out, const char* text, size_t bytes) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  uint32_t n = 0;
  size_t i = 0;
  while (i < bytes) {
    // Plain ASCII, eight bytes at a time: the common case.
    while (i + 8 <= bytes) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      // A set high bit marks a byte that is not ASCII. The whole block is then left to the step
      // below, which takes one character before blocks are tried again.
      if (word & 0x8080808080808080ull) break;
      for (int j = 0; j < 8; ++j) out[n + j] = p[i + j];
      n += 8;
      i += 8;
    }
    if (i >= bytes) break;
    unsigned char b = p[i];
    if (b < 0x80) {
      out[n++] = b;
      ++i;
      continue;
    }
    int kind = kByteTable[b];
    if (kind == 0) {
      ++i;
    } else if (kind == 1 || i + 1 == bytes) {
      // A lead byte with nothing after it stays as its own byte value, so it comes
      // back unchanged from narrow().
      out[n++] = b;
      ++i;
    } else {
      // The lead goes in the high byte, so 83 5C becomes 0x835C and its trail is not mistaken for
      // a backslash. Every pair lands above 0xFF, which is how narrowing knows to write two bytes.
      out[n++] = static_cast<char16_t>(b << 8 | p[i + 1]);
      i += 2;
    }
  }
  return n;
}

// The strict counterpart of narrowPrefixInto(): appends the bytes of codes to out, or returns
// false with out cut back to its former length.
bool TCstring::narrowExactly(std::u16string_view codes, std::string* out) {
  const char16_t* p = codes.data();
  size_t n = codes.size(), from = out->size();
  out->resize(from + 2 * n);
  char* w = out->data() + from;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = p[i];
    if (c > 0xFF) {
      *w++ = static_cast<char>(c >> 8);
      *w++ = static_cast<char>(c & 0xFF);
      continue;
    }
    unsigned char b = static_cast<unsigned char>(c);
    // A zero, a byte that decoding drops and a lone lead are refused. A lone 0x83, for instance,
    // would swallow the byte written after it as its trail.
    if (b == 0 || kByteTable[b] != 1) {
      out->resize(from);
      return false;
    }
    *w++ = static_cast<char>(b);
  }
  out->resize(static_cast<size_t>(w - out->data()));
  return true;
}

// Makes room for n more codes and a terminator behind the present ones. The codes may move, so
// addresses must be formed from buf_ and start_ after the call. The sums are 64-bit so that they
// cannot wrap.
void TCstring::reserveBack(uint32_t n) {
  uint64_t need = uint64_t(start_) + length_ + n + 1;
  if (need <= cap_) return;
  uint64_t want = uint64_t(length_) + n + 1;
  // With cap_ 20, start_ 12, length_ 5 and n 4, need is 22 but want is 10, so the codes slide down
  // and nothing is allocated.
  if (want <= cap_ && length_ <= start_) {
    // Enough room in all: slide the codes to the front. They are no more than the
    // room dropped from the front, so this costs no more than the drops did.
    std::memmove(buf_, buf_ + start_, length_ * sizeof(char16_t));
    start_ = 0;
    return;
  }
  // A first fill (a copy, a decoded line) gets exactly its size; growth after
  // that is geometric, so appending code by code stays linear.
  uint64_t newCap = length_ == 0 ? want : want + want / 2 + 8;
  // Near the 32-bit limit the spare room is given up first; only when the exact size does not fit
  // either does the call throw.
  if (newCap > 0xFFFFFFF0u) newCap = want;
  if (want > 0xFFFFFFF0u) throw std::bad_alloc();
  // Allocated before the old buffer is freed, so a failed allocation leaves the string as it was.
  char16_t* fresh = new char16_t[newCap];
  if (length_) std::memcpy(fresh, buf_ + start_, length_ * sizeof(char16_t));
  delete[] buf_;
  buf_ = fresh;
  cap_ = static_cast<uint32_t>(newCap);
  start_ = 0;
}

// Ensures n free codes before start_. One more code in front of 10 gives room 27 and a capacity of
// 38, with the codes at 27, so the prepends that follow find space already there.
void TCstring::reserveFront(uint32_t n) {
  if (n <= start_) return;
  uint64_t room = uint64_t(n) + length_ + 16;  // grows with the string: amortised
  uint64_t newCap = room + length_ + 1;
  if (newCap > 0xFFFFFFF0u) {
    room = n;
    newCap = uint64_t(n) + length_ + 1;
  }
  if (newCap > 0xFFFFFFF0u) throw std::bad_alloc();
  char16_t* fresh = new char16_t[newCap];
  if (length_) std::memcpy(fresh + room, buf_ + start_, length_ * sizeof(char16_t));
  delete[] buf_;
  buf_ = fresh;
  cap_ = static_cast<uint32_t>(newCap);
  start_ = static_cast<uint32_t>(room);
}

void TCstring::releaseCodes() {
  delete[] buf_;
  buf_ = nullptr;
  cap_ = start_ = length_ = 0;
}

void TCstring::assign(const char* text) {
  if (!text) {
    length_ = 0;
    start_ = 0;
    return;
  }
  assign(text, std::strlen(text));
}

// Resetting start_ and length_ first offers the whole old buffer to the new text and spares
// copying old codes if it must grow.
void TCstring::assign(const char* text, size_t bytes) {
  length_ = 0;
  start_ = 0;
  append(text, bytes);
}

void TCstring::assign(const TCstring* other) {
  // Emptying this string first would lose the codes to be copied.
  if (other == this) return;
  length_ = 0;
  start_ = 0;
  if (other) append(other);
}

void TCstring::append(const char* text) {
  if (text) append(text, std::strlen(text));
}

void TCstring::append(const char* text, size_t bytes) {
  if (!text || bytes == 0) return;
  if (bytes > 0xFFFFFFF0u) throw std::bad_alloc();
  // One code per byte is the upper bound of decodeInto(). Each call decodes on its own: a lead
  // byte ending one append is not joined with a trail that starts the next.
  reserveBack(static_cast<uint32_t>(bytes));
  length_ += decodeInto(buf_ + start_ + length_, text, bytes);
  buf_[start_ + length_] = 0;
}

void TCstring::append(const TCstring* other) {
  if (other) appendSlice(*other, 0, other->length_);
}

void TCstring::appendSlice(const TCstring& other, uint32_t begin, uint32_t end) {
  // Clamping lets a caller pass an end past the last code; an empty or reversed range then adds
  // nothing.
  if (end > other.length_) end = other.length_;
  if (begin >= end) return;
  uint32_t n = end - begin;
  reserveBack(n);  // may move other's codes when other is this string: read after
  std::memmove(buf_ + start_ + length_, other.buf_ + other.start_ + begin,
               n * sizeof(char16_t));
  length_ += n;
  buf_[start_ + length_] = 0;
}

// codes must not view this string, because reserveBack() may free or shift the buffer before the
// copy.
void TCstring::append(std::u16string_view codes) {
  if (codes.empty()) return;
  uint32_t n = static_cast<uint32_t>(codes.size());
  reserveBack(n);
  std::memcpy(buf_ + start_ + length_, codes.data(), n * sizeof(char16_t));
  length_ += n;
  buf_[start_ + length_] = 0;
}

void TCstring::append(uint32_t code) {
  assert(code <= 0xFFFF && "codes of this system fit in 16 bits");
  reserveBack(1);
  buf_[start_ + length_++] = static_cast<char16_t>(code);
  buf_[start_ + length_] = 0;
}

void TCstring::prepend(uint32_t code) {
  assert(code <= 0xFFFF && "codes of this system fit in 16 bits");
  if (!buf_) reserveBack(1);
  reserveFront(1);
  // Uses up the room before start_, including what dropFront() left there, so putting back a
  // dropped code usually moves nothing.
  buf_[--start_] = static_cast<char16_t>(code);
  ++length_;
}

void TCstring::prepend(std::u16string_view codes) {
  if (codes.empty()) return;
  uint32_t n = static_cast<uint32_t>(codes.size());
  if (!buf_) reserveBack(n);
  reserveFront(n);
  start_ -= n;
  std::memcpy(buf_ + start_, codes.data(), n * sizeof(char16_t));
  length_ += n;
}

void TCstring::prepend(const TCstring* other) {
  if (!other || other->length_ == 0) return;
  if (other == this) {
    // reserveFront() may free the buffer a view of this string points into, so the codes are
    // copied out first.
    TCstring copy(*this);
    prepend(copy.view());
    return;
  }
  prepend(other->view());
}

// Dropping everything keeps the buffer for the next line instead of releasing it.
void TCstring::dropFront(uint32_t n) {
  if (n >= length_) {
    start_ = length_ = 0;
    return;
  }
  // No codes move; the room given up in front is reused later by reserveBack() or reserveFront().
  start_ += n;
  length_ -= n;
}

void TCstring::dropBack(uint32_t n) {
  // This also covers a string that has no buffer yet, so the terminator below is written only into
  // an existing one.
  if (n >= length_) {
    start_ = length_ = 0;
    return;
  }
  length_ -= n;
  buf_[start_ + length_] = 0;
}

// Frees the codes and the cached narrow text, whereas assigning null or dropping everything keeps
// the buffer for reuse.
void TCstring::clear() {
  releaseCodes();
  narrowCache_.reset();
}

uint32_t TCstring::appendRangeTo(TCstring* target, uint32_t start, uint32_t count) const {
  if (start >= length_) return 0;
  // Compares by subtraction because start + count could wrap for a huge count. With length_ 10,
  // start 7 and count 5, 3 codes are left, so 3 are appended and returned.
  uint32_t n = length_ - start < count ? length_ - start : count;
  target->appendSlice(*this, start, start + n);
  return n;
}
