// tag/TCmapReader.h: reads a rename map file and answers the question it exists
// for: which source name did the run replace by this generated name? Functions and
// variables are separate name spaces, so each list is looked up on its own.
#ifndef JMOLD_TAG_TCMAPREADER_H
#define JMOLD_TAG_TCMAPREADER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/TChash.h"

class TCobjText;

class TCmapReader {
 public:
  // Reads the file at path in place of what was held. Returns 1, or 0 when the
  // file cannot be opened or read (nothing is held then).
  int load(const char* path);
  // Takes the lists from bytes as load() takes them from a file.
  void loadBytes(const char* bytes, size_t n);

  // The source name (Shift-JIS bytes) that generated replaces in the function list,
  // or in the variable list; null when the list has no such generated name. Owned
  // by the reader, valid until the next load.
  const std::string* functionSource(std::string_view generated) const;
  const std::string* variableSource(std::string_view generated) const;
  size_t functionCount() const { return functions_.size(); }
  size_t variableCount() const { return variables_.size(); }

 private:
  using Names = std::unordered_map<std::string, std::string, TCbytesHash>;  // generated -> source
  void take(const TCobjText& text);
  // The list that a line switches to, or current when the line is no count line.
  Names* listOf(std::string_view line, Names* current);
  static void addEntry(std::string_view line, Names* list);
  static const std::string* find(const Names& list, std::string_view generated);

  Names functions_;
  Names variables_;
};

#endif  // JMOLD_TAG_TCMAPREADER_H
