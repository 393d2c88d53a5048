// text/TCencoding.cpp: Shift-JIS into another character set with glibc's iconv,
// going on after every byte it refuses, and the UTF-8 test that decides which of
// the two a word or a name already is.
#include "text/TCencoding.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>

#include "text/TCstring.h"

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(intptr_t{-1});

// CP932 keeps 0x5C and 0x7E as backslash and tilde, which paths need; glibc's
// SHIFT_JIS makes them a yen sign and an overline, so it is only the fallback.
iconv_t openConverter(const char* codeset) {
  iconv_t cd = iconv_open(codeset, "CP932");
  return cd != kNoConverter ? cd : iconv_open(codeset, "SHIFT_JIS");
}

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool hasHighByte(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Bytes of the UTF-8 sequence at s[i], or 0 when none starts there.
size_t utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n = c >= 0xC2 && c <= 0xDF   ? 2
             : c >= 0xE0 && c <= 0xEF ? 3
             : c >= 0xF0 && c <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || i + n > s.size()) return 0;
  uint32_t code = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    code = code << 6 | (t & 0x3F);
  }
  bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
  bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return overlong || surrogate || code > 0x10FFFF ? 0 : n;
}

}  // namespace

TCencoding::TCencoding(const char* codeset, Unconvertible unconvertible)
    : converter_(openConverter(codeset)),
      utf8_(strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0),
      unconvertible_(unconvertible) {}

TCencoding::~TCencoding() {
  if (isOpen()) iconv_close(static_cast<iconv_t>(converter_));
}

bool TCencoding::isOpen() const { return static_cast<iconv_t>(converter_) != kNoConverter; }

void TCencoding::append(std::string_view sjis, std::string* out) const {
  // ASCII reads the same in UTF-8, which has no shift state to end first.
  if (!isOpen() || (utf8_ && !hasHighByte(sjis))) {
    out->append(sjis);
    return;
  }
  iconv_t cd = static_cast<iconv_t>(converter_);
  char buffer[4096];
  size_t done = 0;
  while (done < sjis.size()) {
    char* src = const_cast<char*>(sjis.data() + done);
    size_t srcLeft = sjis.size() - done;
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out->append(buffer, static_cast<size_t>(dst - buffer));
    done = sjis.size() - srcLeft;
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // What stands for the byte is ASCII: a stateful set shifts back first.
    endShift(out);
    if (unconvertible_ == Unconvertible::Keep) {
      out->push_back(sjis[done++]);
    } else {
      // A lead byte and its trail are one character, unless the line ends there.
      unsigned char b = static_cast<unsigned char>(sjis[done]);
      bool pair = TCstring::isLeadByte(b) && done + 1 < sjis.size() && sjis[done + 1] != '\n';
      done += pair && errno == EILSEQ ? 2 : 1;
      out->push_back('?');
    }
  }
  // Each piece ends in the set's initial state, so that it reads on its own and
  // what is written after it (a line end, another tool's text) is ASCII again.
  endShift(out);
}

void TCencoding::endShift(std::string* out) const {
  char buffer[16];
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  iconv(static_cast<iconv_t>(converter_), nullptr, nullptr, &dst, &dstLeft);
  out->append(buffer, static_cast<size_t>(dst - buffer));
}

void TCencoding::appendConsole(std::string_view text, std::string* out) const {
  if (!hasHighByte(text)) {  // ASCII reads the same in every set a terminal uses
    out->append(text);
    return;
  }
  size_t pending = 0;  // start of the text not yet converted
  for (size_t i = 0; utf8_ && i < text.size();) {
    if (isSeparator(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    std::string_view word = text.substr(i, end - i);
    if (hasHighByte(word) && isUtf8(word)) {
      append(text.substr(pending, i - pending), out);
      out->append(word);
      pending = end;
    }
    i = end;
  }
  append(text.substr(pending), out);
}

bool TCencoding::isUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    size_t n = utf8Length(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}
