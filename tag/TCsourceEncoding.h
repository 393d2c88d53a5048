// tag/TCsourceEncoding.h: whether a source's bytes are the Shift-JIS that jmold
// reads. A file saved as UTF-8 converts without a message, its Japanese text
// garbled, and a stray byte is dropped or joins the characters around it.
#ifndef JMOLD_TAG_TCSOURCEENCODING_H
#define JMOLD_TAG_TCSOURCEENCODING_H

#include <string>
#include <string_view>

class TCsourceEncoding {
 public:
  // The first problem of bytes: true with the line it stands on (1-based; CR LF,
  // LF CR, CR and LF end a line, as jmold reads them) and what it is, in
  // English; false when the bytes are Shift-JIS. Bytes that are UTF-8 with a
  // character of more than one byte are one problem, at that character's line.
  static bool problem(std::string_view bytes, long* line, std::string* what);

 private:
  // The line of offset at in bytes.
  static long lineOf(std::string_view bytes, size_t at);
};

#endif  // JMOLD_TAG_TCSOURCEENCODING_H
