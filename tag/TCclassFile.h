// tag/TCclassFile.h: a Java class file, read whole and checked against the class
// file format (constant pool of every kind, fields, methods, attributes), so that
// its SourceDebugExtension attribute can be added or replaced without touching
// anything else: the rest of the file is copied byte for byte.
#ifndef JMOLD_TAG_TCCLASSFILE_H
#define JMOLD_TAG_TCCLASSFILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TCclassFile {
 public:
  // The most bytes of modified UTF-8 a SourceDebugExtension may hold: older JVMs
  // read its length as 16 bits.
  static const size_t kMaxDebugExtension = 65535;

  // Reads bytes in place of what was held. Returns 1, or 0 with *error set to why
  // the bytes are no class file this reader understands (nothing is held then).
  int parse(std::string bytes, std::string* error);

  // The class's name in internal form ("app/Main"); valid until the next parse.
  std::string_view className() const { return className_; }
  // The SourceFile attribute's name, or empty when the class has none.
  std::string_view sourceFile() const { return sourceFile_; }
  // Returns 1 and points *text at the SourceDebugExtension bytes, or 0 without one.
  int debugExtension(std::string_view* text) const;

  // Writes into *out the class with a SourceDebugExtension holding text (modified
  // UTF-8, see modifiedUtf8) in place of any it had. Returns 1, or 0 with *error
  // set when text is too long or the constant pool has no room for the attribute
  // name (*out untouched then).
  int withDebugExtension(std::string_view text, std::string* out, std::string* error) const;
  // True when a SourceDebugExtension of n bytes fits a class file; false with
  // *error saying why not.
  static bool debugExtensionFits(size_t n, std::string* error);

  // Appends utf8 as modified UTF-8, the encoding of class file strings: NUL as
  // two bytes, characters beyond U+FFFF as two three-byte surrogates. Bytes that
  // are no UTF-8 are taken as Latin-1, so every input gives a legal string.
  static void appendModifiedUtf8(std::string_view utf8, std::string* out);

 private:
  struct Constant {
    uint8_t tag = 0;    // 0 for the unusable slot after a Long or a Double
    size_t offset = 0;  // of the bytes after the tag
  };
  struct Attribute {
    size_t begin = 0;  // of its name index
    size_t end = 0;    // just past its bytes
    uint16_t nameIndex = 0;
  };
  class Cursor;

  int readClass(std::string* error);
  int readPool(Cursor* in, std::string* error);
  int checkPool(std::string* error) const;
  int checkReference(uint16_t index, uint8_t tag) const;
  int checkMethodHandle(const Constant& c) const;
  int readMembers(Cursor* in, const char* what, std::string* error);
  int readAttributes(Cursor* in, std::vector<Attribute>* list, std::string* error);
  int readClassAttributes(std::string* error);
  std::string_view utf8(uint16_t index) const;
  uint16_t u16(size_t offset) const;
  uint16_t findUtf8(std::string_view text) const;

  std::string bytes_;
  std::vector<Constant> pool_;         // index 0 unused, as in the file
  size_t poolEnd_ = 0;                 // offset just past the constant pool
  size_t attributesBegin_ = 0;         // offset of the class's attribute count
  std::vector<Attribute> attributes_;  // the class's own
  std::string_view className_;
  std::string_view sourceFile_;
};

#endif  // JMOLD_TAG_TCCLASSFILE_H
