// tag/TCjavaPackage.h: the package a converted Java file declares. A stack frame
// or a class names its package exactly, so where several converted files share a
// base name, the declaration tells which one a frame or a class came from.
#ifndef JMOLD_TAG_TCJAVAPACKAGE_H
#define JMOLD_TAG_TCJAVAPACKAGE_H

#include <string>
#include <string_view>

class TCencoding;

class TCjavaPackage {
 public:
  // Sets *package to the package of the Java file at path as a path
  // ("app/game"), read from its package declaration (blanks and comments before
  // it skipped), in UTF-8 (a Shift-JIS name converted by utf8); "" for the default
  // package. Only the head of the file, up to the declaration, is read. 0 when the
  // file cannot be read, or the name is longer than a class file can hold
  // (*package untouched).
  static int read(const std::string& path, const TCencoding& utf8, std::string* package);
  // The same from the text of a Java file.
  static std::string of(std::string_view text, const TCencoding& utf8);
};

#endif  // JMOLD_TAG_TCJAVAPACKAGE_H
