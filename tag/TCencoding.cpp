// tag/TCencoding.cpp: Shift-JIS to UTF-8 with glibc's iconv, and the UTF-8 test
// that decides which of the two a line or a name already is.
#include "tag/TCencoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(intptr_t{-1});

// CP932 keeps 0x5C and 0x7E as backslash and tilde, which paths need; glibc's
// SHIFT_JIS makes them a yen sign and an overline, so it is only the fallback.
iconv_t openConverter() {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd != kNoConverter ? cd : iconv_open("UTF-8", "SHIFT_JIS");
}

// Converts in with cd. A byte that iconv refuses, or an unfinished pair at the
// end, is copied as it is and the conversion goes on after it.
void convertWith(iconv_t cd, std::string_view in, std::string* out) {
  char buffer[4096];
  size_t done = 0;
  while (done < in.size()) {
    char* src = const_cast<char*>(in.data() + done);
    size_t srcLeft = in.size() - done;
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out->append(buffer, static_cast<size_t>(dst - buffer));
    done = in.size() - srcLeft;
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    out->push_back(in[done++]);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

void convert(iconv_t cd, std::string_view in, std::string* out) {
  if (cd == kNoConverter) {
    out->append(in);
  } else {
    convertWith(cd, in, out);
  }
}

// Bytes of the UTF-8 sequence at s[i], or 0 when none starts there (overlong
// forms, surrogates and codes past U+10FFFF included).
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

bool hasHighByte(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void TCencoding::appendUtf8(std::string_view sjis, std::string* out) {
  if (!hasHighByte(sjis)) {  // ASCII reads the same in both
    out->append(sjis);
    return;
  }
  iconv_t cd = openConverter();
  convert(cd, sjis, out);
  if (cd != kNoConverter) iconv_close(cd);
}

void TCencoding::appendConsoleLine(std::string_view line, std::string* out) {
  iconv_t cd = openConverter();
  size_t pending = 0;  // start of the text not yet converted
  for (size_t i = 0; i < line.size();) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !isBlank(line[end])) ++end;
    std::string_view word = line.substr(i, end - i);
    if (hasHighByte(word) && isUtf8(word)) {
      convert(cd, line.substr(pending, i - pending), out);
      out->append(word);
      pending = end;
    }
    i = end;
  }
  convert(cd, line.substr(pending), out);
  if (cd != kNoConverter) iconv_close(cd);
}

bool TCencoding::isUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    size_t n = utf8Length(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}
