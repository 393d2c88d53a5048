// tag/TCtrace.h: the filter of "jmold-tag trace". Compiler diagnostics and
// stack-trace frames that point into converted files are pointed back at the source
// files and lines their tag files name, and generated names are put back to the
// source names of the map files. Every other line and byte passes unchanged.
#ifndef JMOLD_TAG_TCTRACE_H
#define JMOLD_TAG_TCTRACE_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tag/TCframeIndex.h"
#include "tag/TCmapReader.h"
#include "tag/TCtagReader.h"
#include "tag/TCtraceLine.h"
#include "text/TCencoding.h"
#include "text/TChash.h"

class TCtrace {
 public:
  // workingDir is the absolute folder that relative file names are taken from,
  // both those given to addFile() and those the compiler prints.
  explicit TCtrace(std::string workingDir);

  // What a stream's earlier lines say about its next one: after a diagnostic's
  // first line come the echoed code and the caret, and perhaps a "symbol:" line.
  // Each stream read at the same time (a command's output and its errors) keeps
  // its own.
  enum Expect { ExpectNothing, ExpectCode, ExpectCaret };
  struct Stream {
    Expect expect = ExpectNothing;
    long block = -1;  // the entry whose diagnostic a "symbol:" line may belong to
  };

  // Adds one converted file with its tag file and its map file (an empty reader
  // when there is none). A file added again replaces the earlier one.
  void addFile(std::string_view outFile, TCtagReader tags, TCmapReader map);
  // The same for a file whose tag and map files (mapFile empty for none) may not be
  // there yet, as while the build that makes them runs: they are read when a line
  // first points into the file, and a tag file that is not there then is tried
  // again at the next such line (one that is there but cannot be read is not).
  // Each that fails is reported once, on stderr.
  void addFileLater(std::string_view outFile, std::string tagFile, std::string mapFile);
  // True once a file given to addFileLater() could not be read when a line needed it.
  bool readFailed() const { return readFailed_; }
  // Appends line (given without its line end) to *out, rewritten where it points
  // into an added file. Lines must come in order: a diagnostic's first line
  // decides how the lines after it are read.
  void rewriteLine(std::string_view line, std::string* out) { rewriteLine(&stream_, line, out); }
  void rewriteLine(Stream* stream, std::string_view line, std::string* out);
  // Rewrites every line of text into *out, line ends unchanged (the last line
  // may have none).
  void rewriteLines(Stream* stream, std::string_view text, std::string* out);
  // A line went by as it was, unread (passed on before its end came): the
  // stream's state moves on as after a line that is no diagnostic.
  void passLine(Stream* stream) { passesVerbatim(stream, std::string_view()); }
  struct FrameFile {
    const std::string* path;  // absolute
    const TCtagReader* tags;
  };
  // The added file that a stack frame naming file (a base name) in a class of the
  // package at packagePath ("app/game") points into, found as rewriteLine() finds
  // a frame's: of the files of that base name whose folder ends in packagePath
  // (any folder for the default package), and when that leaves more than one, of
  // those that declare the package, the only one. True with *found set (valid
  // until the next addFile) once its tag file is read; false when there is none
  // or more than one, or its tag file cannot be read.
  bool fileForFrame(std::string_view file, std::string_view packagePath, FrameFile* found) const;

 private:
  struct Entry {
    std::string path;  // absolute, without "." and ".." components
    // Read by readLater() for a file of addFileLater(), until then empty.
    mutable TCtagReader tags;
    mutable TCmapReader map;
    // The files addFileLater() was given, empty once read (or for addFile()).
    mutable std::string tagFile;
    mutable std::string mapFile;
    mutable bool reported = false;    // its tag file's failure was reported
    mutable bool unreadable = false;  // its tag file is there but cannot be read
    // The package the file declares, read when a frame first needs it; "\n",
    // which no package is, for a file that cannot be read.
    mutable std::string package;
    mutable bool packageRead = false;
  };
  struct Source {
    std::string_view name;
    long line = 0;
  };

  static bool passesVerbatim(Stream* stream, std::string_view text);
  bool rewriteHeader(Stream* stream, const TCtraceLine& line, size_t body, std::string* out);
  bool rewriteSymbol(Stream* stream, const TCtraceLine& line, size_t body, std::string* out);
  bool rewriteFrame(const TCtraceLine& line, size_t body, std::string* out);
  // Appends line from index from on, the place's file and number replaced, and with
  // names the generated names after the place explained.
  void appendSource(const TCtraceLine& line, size_t from, const TCtraceLine::Place& place,
                    const Source& src, const TCmapReader* names, std::string* out) const;
  void appendNamed(const TCtraceLine& line, size_t from, const TCmapReader& names,
                   std::string* out) const;
  void appendName(const TCtraceLine& line, std::string_view name, bool shiftJis,
                  std::string* out) const;
  bool sourceOf(long entry, long outLine, Source* src) const;
  // Reads the entry's tag and map files if they are still to be read; false while
  // its tag file is not there, and for good once it is there but cannot be read.
  bool readLater(size_t entry) const;
  void add(Entry entry);
  long entryForPath(std::string_view file) const;
  long entryForFrame(std::string_view file, std::string_view packagePath) const;
  const std::vector<size_t>& frameCandidates(std::string_view file,
                                             std::string_view packagePath) const;
  const std::string& declaredPackage(size_t entry) const;
  std::string absolute(std::string_view path) const;
  void index(size_t entry);

  std::string workingDir_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, TCbytesHash> byPath_;  // absolute and real paths
  // The files of each base name by folder, grown and narrowed as frames ask.
  mutable TCframeIndex frames_;
  Stream stream_;  // the one stream of rewriteLine(line, out)
  mutable bool readFailed_ = false;
  // Into UTF-8 for the whole run (held by pointer, so a filter can be moved).
  std::unique_ptr<TCencoding> utf8_;
};

#endif  // JMOLD_TAG_TCTRACE_H
