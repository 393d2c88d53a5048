// tag/TCsourceEncoding.cpp: UTF-8 first, then the byte structure of Shift-JIS.
#include "tag/TCsourceEncoding.h"

#include <cstdio>

#include "text/TCencoding.h"
#include "text/TCstring.h"

namespace {

// The byte after a lead byte: 0x40-0x7E and 0x80-0xFC.
bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The byte comes in unsigned, so 0x83 prints as 0x83 and is not sign-extended; the text takes four
// characters and a NUL.
std::string hexOf(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

}  // namespace

bool TCsourceEncoding::problem(std::string_view bytes, long* line, std::string* what) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  // Tested first because UTF-8 text can also pass the pair check below: E3 83 A1 reads as the pair
  // E3 83 and the single byte A1. Plain ASCII is the same in both encodings and is no problem.
  if (TCencoding::isUtf8(bytes)) {
    for (size_t i = 0; i < n; ++i) {
      if (p[i] < 0x80) continue;
      *line = lineOf(bytes, i);
      *what = "the file reads as UTF-8, not as Shift-JIS";
      return true;
    }
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (TCstring::isDroppedByte(p[i]) && p[i] != 0) {
      *line = lineOf(bytes, i);
      *what = "byte " + hexOf(p[i]) + " is no Shift-JIS character";
      return true;
    }
    if (!TCstring::isLeadByte(p[i])) continue;
    if (i + 1 < n && isTrailByte(p[i + 1])) {
      // The trail byte is stepped over, since its range overlaps that of lead bytes and it would
      // otherwise be judged as the start of another character.
      ++i;
      continue;
    }
    *line = lineOf(bytes, i);
    *what = "byte " + hexOf(p[i]) + (i + 1 < n ? " before " + hexOf(p[i + 1]) : std::string(" at the end")) +
            " is no Shift-JIS character";
    return true;
  }
  return false;
}

long TCsourceEncoding::lineOf(std::string_view bytes, size_t at) {
  long line = 1;
  for (size_t i = 0; i < at; ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    // CR LF and LF CR end one line.
    if (i + 1 < at && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n') && bytes[i + 1] != c) ++i;
    ++line;
  }
  return line;
}
