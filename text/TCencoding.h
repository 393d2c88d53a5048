// text/TCencoding.h: jmold's console text and files are Shift-JIS, while
// terminals and build logs mostly speak UTF-8. A TCencoding converts Shift-JIS
// into one other character set (glibc's iconv) and tells whether bytes already
// are UTF-8; jmold's console and jmold-tag's UTF-8 output both go through it.
#ifndef JMOLD_TEXT_TCENCODING_H
#define JMOLD_TEXT_TCENCODING_H

#include <string>
#include <string_view>

class TCencoding {
 public:
  // What a byte that starts no Shift-JIS character, or a character the target
  // set lacks, becomes.
  enum class Unconvertible {
    Keep,      // the byte as it is, so that nothing is lost (logs)
    Question,  // "?", one for a whole double-byte character (terminals)
  };

  // A converter from Shift-JIS to codeset (an iconv name such as "UTF-8").
  TCencoding(const char* codeset, Unconvertible unconvertible);
  ~TCencoding();
  TCencoding(const TCencoding&) = delete;
  TCencoding& operator=(const TCencoding&) = delete;

  // False when iconv knows no conversion to the set; the appends then copy.
  bool isOpen() const;
  // Appends sjis converted. A caller that converts line by line keeps one
  // converter for its whole run: opening one costs far more than a line.
  void append(std::string_view sjis, std::string* out) const;
  // Appends console text converted. Into UTF-8, each word (between blanks, tabs
  // and line feeds) that already is UTF-8 with non-ASCII bytes stays as it is:
  // jmold prints file names as the bytes it was given, and those are the
  // terminal's own.
  void appendConsole(std::string_view text, std::string* out) const;

  // True when bytes are well-formed UTF-8 (ASCII included; overlong forms,
  // surrogates and codes past U+10FFFF refused).
  static bool isUtf8(std::string_view bytes);

 private:
  // Appends what returns a stateful set to its initial state (nothing for most).
  void endShift(std::string* out) const;

  void* converter_;  // the iconv descriptor, or (iconv_t)-1
  bool utf8_;        // the target set is UTF-8
  Unconvertible unconvertible_;
};

#endif  // JMOLD_TEXT_TCENCODING_H
