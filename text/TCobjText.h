// text/TCobjText.h: text held as narrow (Shift-JIS) lines without their terminators.
// A source file is loaded whole into one buffer and split into lines only as they
// are asked for, so reading it front to back keeps no array of its lines.
#ifndef JMOLD_TEXT_TCOBJTEXT_H
#define JMOLD_TEXT_TCOBJTEXT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/TCobject.h"

class TCobjText : public TCobject {
 public:
  // Separators that save() writes between lines.
  enum { NewlineCrLf = 0, NewlineCr = 1, NewlineLf = 2 };
  // A load stops with a failure after this many bytes: nothing real comes near it,
  // and it ends a read from a device that never ends.
  static constexpr uint64_t kMaxLoadBytes = uint64_t(1) << 32;

  TCobjText() = default;
  ~TCobjText() override;

  // The first call after a load counts the loaded lines: a reader that only
  // takes line 0 until the text is empty() never needs it.
  long lineCount() const;
  bool empty() const { return lines_.size() == head_ && rest_ == restEnd_; }
  // The bytes of every line plus one for each: the lines with one terminator each.
  uint64_t terminatedBytes() const;
  // Line i as zero-terminated bytes, or null when i is out of range. Owned by the
  // text; the bytes of a loaded line stay valid until the text is destroyed, those
  // of an inserted line until it is removed.
  const char* line(long i) const;
  // Byte length of line i (0 when out of range).
  size_t lineLength(long i) const;
  // Stores a copy of text at index i, moving later lines up; i = -1 appends.
  void insertLine(const char* text, long i);
  void insertLine(const char* text, size_t bytes, long i);
  // Appends the bytes a then b as one new last line.
  void appendLine(const char* a, size_t na, const char* b, size_t nb);
  // Removes line i; removing line 0 costs nothing however long the text is.
  void removeLine(long i);
  // Takes line 0 out of the text, as line(0), lineLength(0) and removeLine(0) do
  // together; false when the text is empty. The bytes stay valid only until the
  // next call: a reader that takes every line this way lets the text give the
  // pages of the lines it has taken back to the system, so a long source costs
  // about the memory of a MiB of it.
  bool takeFirstLine(const char** text, size_t* length);
  // Adds the lines of the file at path after the existing ones. NUL bytes are
  // dropped; CR LF, LF CR, CR and LF end lines. Returns 1, or 0 when the file
  // cannot be opened or read (text and name then unchanged).
  int load(const char* path);
  // Adds lines split from bytes as load() does; the name is not touched.
  void loadBytes(const char* bytes, size_t n);
  // Writes the lines with the separator between them. Returns 1, or 0 when the
  // file cannot be created or any write fails (the target keeps its old bytes).
  int save(const char* path);
  // All lines joined by the separator, as save() would write them.
  std::string joined() const;

 private:
  struct Line {
    const char* text;
    size_t length;
  };
  // Room for n bytes and a terminating 0 (already written) in the arena.
  char* room(size_t n);
  // Copies n bytes and a terminating 0 into the arena; returns the copy.
  const char* store(const char* text, size_t n);
  // Makes loaded bytes the unsplit rest of the text, after every line so far.
  void takeBytes(std::unique_ptr<char[]> bytes, size_t n);
  // Splits lines off the rest until lines_ holds at least n after head_; false
  // when the text has fewer.
  bool split(size_t n) const { return lines_.size() - head_ >= n || splitMore(n); }
  bool splitMore(size_t n) const;
  // Cuts the first line off the rest, which is not empty.
  Line cutLine() const;
  // Counts the lines and bytes of the rest, once.
  void countRest() const;
  void splitAll() const { split(static_cast<size_t>(-1)); }
  void releaseBefore(const char* p);

  unsigned newlineMode_ = NewlineCrLf;
  // The lines split so far, then the rest: loaded bytes not yet split, which hold
  // restLines_ lines (-1 until counted; bytes_ then holds the split lines' bytes
  // only). Reading line 0 and removing it keeps lines_ at one entry.
  mutable std::vector<Line> lines_;
  mutable size_t head_ = 0;  // lines before head_ were removed from the front
  mutable char* rest_ = nullptr;
  mutable char* restEnd_ = nullptr;
  // The loaded bytes the rest lies in, and how far from their start pages have
  // been given back (see takeFirstLine).
  char* restBase_ = nullptr;
  const char* released_ = nullptr;
  mutable long restLines_ = 0;
  mutable uint64_t bytes_ = 0;  // bytes of all lines, terminators not counted
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t blockUsed_ = 0;
  size_t blockSize_ = 0;
};

#endif  // JMOLD_TEXT_TCOBJTEXT_H
