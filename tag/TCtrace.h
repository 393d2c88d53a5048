// tag/TCtrace.h: the filter of "jmold-tag trace". Compiler diagnostics and
// stack-trace frames that point into converted files are pointed back at the source
// files and lines their tag files name, and generated names are put back to the
// source names of the map files. Every other line and byte passes unchanged.
#ifndef JMOLD_TAG_TCTRACE_H
#define JMOLD_TAG_TCTRACE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tag/TCmapReader.h"
#include "tag/TCtagReader.h"

class TCtrace {
 public:
  // workingDir is the absolute folder that relative file names are taken from,
  // both those given to addFile() and those the compiler prints.
  explicit TCtrace(std::string workingDir);

  // Adds one converted file with its tag file and its map file (an empty reader
  // when there is none). A file added again replaces the earlier one.
  void addFile(std::string_view outFile, TCtagReader tags, TCmapReader map);
  // Appends line (given without its line end) to *out, rewritten where it points
  // into an added file. Lines must come in order: a diagnostic's first line
  // decides how the lines after it are read.
  void rewriteLine(std::string_view line, std::string* out);
  // Copies in to out through rewriteLine, line ends unchanged, flushing every line
  // so that a build log shows each diagnostic at once. Returns 1, or 0 when a
  // read or a write failed.
  int filter(FILE* in, FILE* out);

  // The two below are public for the parsing helpers of TCtrace.cpp.
  // Where in a line a file and its line number stand.
  struct Place {
    size_t fileBegin = 0, fileEnd = 0;
    size_t numberBegin = 0, numberEnd = 0;
    long number = 0;
  };
  // A line with the encoding it is scanned in. Valid UTF-8 is scanned byte by
  // byte, as no ASCII byte occurs inside a UTF-8 character; anything else is taken
  // as Shift-JIS, whose trail bytes include ASCII letters and brackets, so a
  // double-byte pair is stepped over whole (the "A" of 0x83 0x41 never matches).
  struct Scan {
    std::string_view text;
    bool utf8;
    // The index after the character at i: a Shift-JIS pair is one character.
    size_t next(size_t i) const;
    // The first character at or after from that is one of chars, or the end.
    size_t find(std::string_view chars, size_t from) const;
  };

 private:
  struct Entry {
    std::string path;    // absolute, without "." and ".." components
    std::string folder;  // path up to its last "/"
    TCtagReader tags;
    TCmapReader map;
  };
  struct Source {
    std::string_view name;
    long line = 0;
  };
  enum Expect { ExpectNothing, ExpectCode, ExpectCaret };

  bool passesVerbatim(std::string_view text);
  bool rewriteHeader(const Scan& line, size_t body, std::string* out);
  bool rewriteSymbol(const Scan& line, size_t body, std::string* out);
  bool rewriteFrame(const Scan& line, size_t body, std::string* out);
  // Appends line from index from on, the place's file and number replaced.
  static void appendSource(const Scan& line, size_t from, const Place& place, const Source& src,
                           std::string* out);
  static void appendName(const Scan& line, std::string_view name, bool shiftJis, std::string* out);
  bool sourceOf(long entry, long outLine, Source* src) const;
  long entryForPath(std::string_view file) const;
  long entryForFrame(std::string_view file, std::string_view packagePath) const;
  std::string absolute(std::string_view path) const;
  void index(size_t entry);

  std::string workingDir_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> byPath_;  // absolute and real paths
  std::unordered_map<std::string, std::vector<size_t>> byBase_;
  Expect expect_ = ExpectNothing;
  long block_ = -1;  // the entry whose diagnostic a "symbol:" line may belong to
};

#endif  // JMOLD_TAG_TCTRACE_H
