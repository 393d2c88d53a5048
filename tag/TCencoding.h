// tag/TCencoding.h: jmold speaks Shift-JIS on its console and in its map files
// while build logs are UTF-8. These helpers convert the one into the other (iconv,
// CP932) and tell which of the two a text already is.
#ifndef JMOLD_TAG_TCENCODING_H
#define JMOLD_TAG_TCENCODING_H

#include <string>
#include <string_view>

class TCencoding {
 public:
  // Appends sjis converted to UTF-8. A byte that starts no Shift-JIS character is
  // appended unchanged, so nothing is lost.
  static void appendUtf8(std::string_view sjis, std::string* out);
  // Appends one console line converted, leaving alone each blank-separated word
  // that already is UTF-8 with non-ASCII bytes: jmold prints file names as the
  // bytes it was given, and on this platform those are UTF-8.
  static void appendConsoleLine(std::string_view line, std::string* out);
  // True when bytes are well-formed UTF-8 (ASCII included).
  static bool isUtf8(std::string_view bytes);
};

#endif  // JMOLD_TAG_TCENCODING_H
