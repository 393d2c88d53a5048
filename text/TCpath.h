// text/TCpath.h: resolves an include name against the path of the including file.
// Both paths are split into drive, root, directories, stem and extension, and the
// two splits are composed into one path. Pure text: no file system is consulted.
//
// Two styles share the parse and the composition:
// - Windows: Shift-JIS codes (a trail byte 0x5C never separates), only the
//   backslash separates, a drive ("C:") or server ("\\server") prefix leads, and
//   the backslash is written.
// - Posix: bytes (UTF-8 names survive), "/" and "\" both separate, no prefix, a
//   leading separator is the root, and "/" is written.
// An absolute include name (a root, or on Windows a drive or server prefix) uses
// its own directories instead of the including file's; a rooted base keeps its root.
#ifndef JMOLD_TEXT_TCPATH_H
#define JMOLD_TEXT_TCPATH_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/TCstring.h"

class TCpath {
 public:
  enum class Style { Windows, Posix };

  // One parsed path.
  struct Parsed {
    TCstring drive;  // "C:" or "\\server" (Windows only); empty when absent
    bool rooted = false;  // a separator stood before the first directory
    std::vector<TCstring> dirs;  // directory components, without separators
    TCstring stem;  // last component without its extension
    TCstring ext;  // text after the last "." of the last component, without it

    void clear();
  };

  explicit TCpath(Style style = Style::Posix);

  // Parses path (the including file's) as the base; null leaves it empty.
  void set(const char* path);
  // Composes the base with relative. The text is owned by this object and valid
  // until the next resolve() or destruction. Null or empty gives the base itself.
  const char* resolve(const char* relative);

  // The parsed base and the parsed relative path of the last resolve().
  const Parsed& base() const { return base_; }
  const Parsed& rel() const { return rel_; }

 private:
  void parse(const char* path, Parsed* out) const;
  void decode(const char* path, TCstring* work) const;
  static void stripQuotes(TCstring* work);
  void takePrefix(TCstring* work, Parsed* out) const;
  void takeRoot(TCstring* work, Parsed* out) const;
  void takeDirs(TCstring* work, Parsed* out) const;
  static void takeName(TCstring* work, Parsed* out);

  void compose();
  void appendDirs(const std::vector<TCstring>& dirs, size_t from, size_t to);
  static bool isAbsolute(const Parsed& p);
  std::u16string_view separators() const;
  uint32_t separator() const;

  Style style_;
  Parsed base_;
  Parsed rel_;
  TCstring result_;
};

#endif  // JMOLD_TEXT_TCPATH_H
