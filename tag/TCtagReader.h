// tag/TCtagReader.h: reads a tag file, which names for every line of a converted
// file the source file and line it came from: "NAME<TAB>:N", or "NAME<TAB>" for a
// line that no source line completed. Lines are counted from 1, as compilers count.
#ifndef JMOLD_TAG_TCTAGREADER_H
#define JMOLD_TAG_TCTAGREADER_H

#include <cstddef>
#include <cstdint>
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
  // The most bytes a tag file may hold (a line offset takes 32 bits): far above
  // any converter run, and it ends a read from a device that never ends.
  static constexpr uint64_t kMaxBytes = (uint64_t(1) << 32) - 1;

  // Reads the file at path in place of what was held. Returns 1, or 0 when the
  // file cannot be opened or read, holds more than kMaxBytes, or holds a NUL byte,
  // which no tag file does (so /dev/zero is refused at once); nothing is held then.
  int load(const char* path);
  // Takes the lines from bytes as load() takes them from a file.
  void loadBytes(std::string bytes);

  // The number of lines; the first call (or entry()) indexes the lines.
  long lineCount() const;
  // Returns 1 and fills *entry for line k of the converted file (from 1), or 0
  // when k is out of range. The name points into this reader and stays valid until
  // the next load. The lines are indexed at the first call, 8 bytes each.
  int entry(long k, Entry* entry) const;
  // Every byte of the file, which every name points into.
  std::string_view bytes() const { return bytes_; }
  // Reads the lines in order with no index: fills *entry for the line at offset
  // *at (0 for the first line), moves *at past it and returns 1; 0 after the
  // last line.
  int next(size_t* at, Entry* entry) const;

 private:
  struct Line {
    uint32_t begin;    // offset of the line in bytes_
    uint32_t nameEnd;  // offset of its last tab, or of its end without a tab
  };
  void index() const;
  // The end of the line at begin (its line feed, or the end of the bytes) and the
  // end of its text (before a CR that precedes the line feed).
  size_t lineEnd(size_t begin, size_t* textEnd) const;
  Entry entryOf(size_t begin, size_t nameEnd, size_t textEnd) const;
  static long parseNumber(std::string_view text);

  // Offsets rather than views, so that moving a reader keeps its lines valid.
  std::string bytes_;
  mutable std::vector<Line> lines_;
  mutable bool indexed_ = false;
};

#endif  // JMOLD_TAG_TCTAGREADER_H
