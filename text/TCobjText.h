// text/TCobjText.h: text held as narrow (Shift-JIS) lines without their terminators.
// A file is either loaded whole into one buffer and split into lines only as they
// are asked for, or opened as a stream that a reader takes front to back through
// one small buffer used again and again; neither keeps an array of its lines.
#ifndef JMOLD_TEXT_TCOBJTEXT_H
#define JMOLD_TEXT_TCOBJTEXT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/TCobject.h"

class TCfile;

class TCobjText : public TCobject {
 public:
  // Separators that save() writes between lines.
  enum { NewlineCrLf = 0, NewlineCr = 1, NewlineLf = 2 };
  // A load stops with a failure after this many bytes: nothing real comes near it,
  // and it ends a read from a device that never ends.
  static constexpr uint64_t kMaxLoadBytes = uint64_t(1) << 32;
  // The kReadSlack bytes after the end of any line the text hands out are readable:
  // every buffer lines lie in (a loaded file, a stream's buffer, the blocks of
  // inserted lines) has that many more allocated bytes after its last one, zero,
  // so a scan may load whole vectors across a line's end.
  static constexpr size_t kReadSlack = 64;
  // What a stream asks of the file at a time (its buffer grows for longer lines).
  static constexpr size_t kStreamBytes = size_t(1) << 18;

  TCobjText();
  ~TCobjText() override;

  // The first call after a load counts the loaded lines: a reader that only
  // takes line 0 until the text is empty() never needs it.
  long lineCount() const;
  // On a stream, reads on until a byte arrives or the file ends.
  bool empty() const;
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
  // about the memory of a MiB of it. On a stream (see open()) they stay valid only
  // until the next call of any member: the buffer is used again.
  // The line's terminator byte is 0 in the text, and kReadSlack bytes after the
  // line are readable (see above).
  bool takeFirstLine(const char** text, size_t* length) {
    // Most lines of a stream end in the bytes read already and are taken here;
    // the others, and the lines of any other text, go the longer way.
    if (stream_ && head_ == lines_.size()) {
      char* q = lineEnd(scanned_, restEnd_);
      if (q + 1 < restEnd_) {
        *text = rest_;
        *length = static_cast<size_t>(q - rest_);
        cutFrontAt(q);
        return true;
      }
      scanned_ = q;  // a line end not decided yet: never scanned twice
    }
    return takeLineOtherwise(text, length);
  }
  // Adds the lines of the file at path after the existing ones. NUL bytes are
  // dropped; CR LF, LF CR, CR and LF end lines. Returns 1, or 0 when the file
  // cannot be opened or read (text and name then unchanged).
  int load(const char* path);
  // Adds the lines of the file at path after the existing ones, as load() does,
  // but as a stream: the file stays open and takeFirstLine() reads it a chunk at a
  // time into one buffer, so a source of any size costs about kStreamBytes (and
  // its longest line). The first chunk is read now: returns 1, or 0 as load()
  // does, with the text and name unchanged. Any other call that needs the rest
  // (a count, line(i), an edit, save(), joined(), a load) first reads the whole
  // rest into memory, and the text is a loaded one from then on.
  int open(const char* path);
  // The same over a file opened already (the text takes it), with a buffer for
  // reads of about chunkBytes: a test can hand in a file of its own making and
  // put the chunk boundaries anywhere.
  int open(std::unique_ptr<TCfile> file, const char* name, size_t chunkBytes);
  // True once reading a stream failed after open() succeeded, or passed
  // kMaxLoadBytes: the text then ends where the failure was met (takeFirstLine()
  // returns false), and whoever reads it must treat the file as unreadable.
  bool readFailed() const { return readFailed_; }
  // Adds lines split from bytes as load() does; the name is not touched.
  void loadBytes(const char* bytes, size_t n);
  // Writes the lines with the separator between them. Returns 1, or 0 when the
  // file cannot be created or any write fails (the target keeps its old bytes).
  int save(const char* path);
  // All lines joined by the separator, as save() would write them.
  std::string joined() const;

  // The start of what follows the terminator whose first byte is at q (before
  // end): CR LF and LF CR end one line, CR CR and LF LF two.
  static char* afterTerminator(char* q, char* end) {
    char first = *q++;
    if (q < end && (*q == '\r' || *q == '\n') && *q != first) ++q;
    return q;
  }
  // The first CR or LF in [p, end), or end when there is none: sixteen bytes a
  // step, each byte looked at once, however the lines end. A step may read up to
  // 15 bytes past end, which every buffer of lines keeps readable (kReadSlack);
  // what it finds there does not count.
  static char* lineEnd(char* p, char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; p < end; p += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
      if (hits) {
        char* q = p + __builtin_ctz(static_cast<unsigned>(hits));
        return q < end ? q : end;
      }
    }
    return end;
#else
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
#endif
  }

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
  // Makes bytes the unsplit rest, the lines before it split already.
  void adoptRest(std::unique_ptr<char[]> bytes, size_t n) const;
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
  // Ends the front line of the rest at q, its terminator's first byte (made the
  // line's 0) or restEnd_, and moves the rest behind the terminator.
  void cutFrontAt(char* q) const {
    char* after = q == restEnd_ ? q : afterTerminator(q, restEnd_);
    *q = '\0';
    rest_ = scanned_ = after;
  }
  // takeFirstLine() for what it does not take itself.
  bool takeLineOtherwise(const char** text, size_t* length);
  // A stream's next line, as takeFirstLine(); false at the end or on a failure.
  bool takeStreamLine(const char** text, size_t* length);
  // Keeps the stream's unsplit bytes, reads more after them; false once the file
  // has ended or failed (the failure recorded).
  bool refill() const;
  // Ends the stream: the rest of the file is read whole into a loaded rest.
  void settle() const;
  void fail() const;

  unsigned newlineMode_ = NewlineCrLf;
  // The lines split so far, then the rest: loaded bytes not yet split, which hold
  // restLines_ lines (-1 until counted; bytes_ then holds the split lines' bytes
  // only). Reading line 0 and removing it keeps lines_ at one entry.
  mutable std::vector<Line> lines_;
  mutable size_t head_ = 0;  // lines before head_ were removed from the front
  mutable char* rest_ = nullptr;
  // In a stream, [rest_, scanned_) holds no line end: no byte is scanned twice.
  mutable char* scanned_ = nullptr;
  mutable char* restEnd_ = nullptr;
  // The loaded bytes the rest lies in, and how far from their start pages have
  // been given back (see takeFirstLine).
  mutable char* restBase_ = nullptr;
  mutable const char* released_ = nullptr;
  mutable long restLines_ = 0;
  mutable uint64_t bytes_ = 0;  // bytes of all lines, terminators not counted
  // Loaded buffers in front, then the arena of inserted lines.
  mutable std::vector<std::unique_ptr<char[]>> blocks_;
  // The open stream, or null: its file and buffer (see open()).
  struct Stream;
  mutable std::unique_ptr<Stream> stream_;
  mutable bool readFailed_ = false;
  size_t blockUsed_ = 0;
  size_t blockSize_ = 0;
};

#endif  // JMOLD_TEXT_TCOBJTEXT_H
