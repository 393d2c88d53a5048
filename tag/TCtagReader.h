// tag/TCtagReader.h: reads a tag file, which names for every line of a converted
// file the source file and line it came from: "NAME<TAB>:N", or "NAME<TAB>" for a
// line that no source line completed. Lines are counted from 1, as compilers count.
#ifndef JMOLD_TAG_TCTAGREADER_H
#define JMOLD_TAG_TCTAGREADER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TCtagReader {
 public:
  // What one tag line says.
  struct Entry {
    std::string_view name;  // bytes before the last tab; the whole line without one
    long number = 0;        // the source line; 0 when the line names none
    bool hasTab = false;    // false: no tag line, e.g. the rest of a name that held
                            // a line break
  };

  // Reads the file at path in place of what was held. Returns 1, or 0 when the
  // file cannot be opened or read (nothing is held then).
  int load(const char* path);
  // Takes the lines from bytes as load() takes them from a file.
  void loadBytes(std::string bytes);

  long lineCount() const { return static_cast<long>(lines_.size()); }
  // Returns 1 and fills *entry for line k of the converted file (from 1), or 0
  // when k is out of range. The name points into this reader and stays valid until
  // the next load.
  int entry(long k, Entry* entry) const;

 private:
  struct Line {
    size_t begin;    // offset of the line in bytes_
    size_t nameEnd;  // offset of its last tab, or of its end without a tab
    long number;
    bool hasTab;
  };
  void split();
  void addLine(size_t begin, size_t end);
  static long parseNumber(std::string_view text);

  // Offsets rather than views, so that moving a reader keeps its lines valid.
  std::string bytes_;
  std::vector<Line> lines_;
};

#endif  // JMOLD_TAG_TCTAGREADER_H
