// text/TCoutText.h: a text that only grows by whole lines at its end, such as the
// output and the tag text of a conversion. The lines are kept as the bytes a save
// writes (CR LF between lines, none after the last) in large blocks, so a save is
// a few large writes and a line costs its bytes and the separator only. A text
// can instead go to an open save as it grows, written a block at a time as each is
// full (by TCblockWriter: on the maker's thread, or on a thread of its own where
// the writes wait for the disk), or keep nothing.
#ifndef JMOLD_TEXT_TCOUTTEXT_H
#define JMOLD_TEXT_TCOUTTEXT_H

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCblockWriter;
class TCfile;

class TCoutText {
 public:
  TCoutText();
  TCoutText(const TCoutText&) = delete;
  TCoutText& operator=(const TCoutText&) = delete;
  ~TCoutText();

  // Appends one line of n bytes, which holds no line feed.
  void appendLine(const char* text, size_t n) { appendLine(text, n, nullptr, 0); }
  // Appends the bytes a then b as one line. A line that fits the block being
  // filled is copied in here; anything else takes the longer way.
  void appendLine(const char* a, size_t na, const char* b, size_t nb) {
    size_t sep = count_ != 0 ? 2 : 0;
    if (static_cast<size_t>(limit_ - cursor_) > sep + na + nb) {
      cursor_ += copyLine(cursor_, sep, a, na, b, nb);
      ++count_;
      return;
    }
    appendOther(a, na, b, nb);
  }
  long lineCount() const { return count_; }
  // Line i, without its separator and not zero-terminated, or empty when i is out
  // of range. For tests and checks: the first call indexes the lines. A streamed
  // or discarding text holds no lines to read.
  std::string_view line(long i) const;
  // What save() writes; empty for a streamed or discarding text.
  std::string joined() const;
  // Forgets the lines of a text held in memory and keeps its first block for the
  // next ones: a text filled and emptied again and again costs no allocation each
  // time.
  void clear();
  // From now on the bytes go to file, open for a save and owned by the caller,
  // in writes of a whole block each (TCblockWriter), and save()
  // finishes that save. Call it before the first line is appended; file must
  // outlive the text, whose end waits for the writes. A failed write sticks in
  // file and fails its commit, so the target is never replaced by a part of the
  // text; it raises failed() and, when given, *alsoFailed (a flag several texts
  // may share, which must outlive the text).
  void streamTo(TCfile* file, std::atomic<bool>* alsoFailed = nullptr);
  // From now on lines are counted and their bytes dropped: for a text nobody
  // saves. Call it before the first line is appended.
  void discard();
  // True once a write of a streamed text failed: the text can no longer be saved,
  // so whoever makes it may stop. Safe to ask while the writer thread runs.
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  // A streamed text: writes what is left to its file and waits for every write, so
  // that the file holds the whole text and is the caller's alone again, ready to be
  // committed (TCfile::commit, or a TCsaveGroup).
  void finishStream();
  // A text held in memory: writes it into file, open for a save; 1, or 0 once a
  // write failed.
  int writeTo(TCfile* file) const;
  // Writes the text; 1, or 0 when the file cannot be created or any write fails
  // (the target then keeps its old bytes). A streamed text writes what is left to
  // its file and commits it; path is not used then.
  int save(const char* path);

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t used;
    size_t size;
  };
  // The bytes used of the block lines go into are where cursor_ stands: every
  // member but the inline append brings that block's count up to date first
  // (sync), and aims cursor_ and limit_ at it again after changing blocks.
  void sync() const {
    if (active_) active_->used = static_cast<size_t>(cursor_ - active_->bytes.get());
  }
  void aim() {
    cursor_ = active_ ? active_->bytes.get() + active_->used : nullptr;
    limit_ = active_ ? active_->bytes.get() + active_->size : nullptr;
  }
  // Room for n more bytes in the last block; a line never spans two blocks.
  char* room(size_t n);
  // Streaming: puts n bytes into the block being filled, sending it to the writer
  // each time it is full.
  void put(const char* bytes, size_t n);
  // A line that does not fit the block being filled, or goes nowhere.
  void appendOther(const char* a, size_t na, const char* b, size_t nb);
  // Writes the separator (sep bytes, 0 or 2) and the line at p; returns the bytes.
  static size_t copyLine(char* p, size_t sep, const char* a, size_t na, const char* b, size_t nb) {
    if (sep) {
      p[0] = '\r';
      p[1] = '\n';
    }
    copyBytes(p + sep, a, na);
    if (nb) std::memcpy(p + sep + na, b, nb);
    return sep + na + nb;
  }
  // memcpy for the short copies most lines are (tag lines, source lines): up to 32
  // bytes as two overlapping moves of a fixed size, which need no call.
  static void copyBytes(char* p, const char* a, size_t n) {
    if (n >= 16 && n <= 32) {
      std::memcpy(p, a, 16);
      std::memcpy(p + n - 16, a + n - 16, 16);
    } else if (n >= 8 && n < 16) {
      std::memcpy(p, a, 8);
      std::memcpy(p + n - 8, a + n - 8, 8);
    } else if (n != 0) {
      std::memcpy(p, a, n);
    }
  }

  std::vector<Block> blocks_;
  // The block lines go into (the last one, or the one a stream fills);
  // null before the first line and while discarding.
  Block* active_ = nullptr;
  // The free bytes of the active block; both null when there is none.
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  long count_ = 0;
  TCfile* stream_ = nullptr;
  std::unique_ptr<TCblockWriter> writer_;  // while streaming
  std::atomic<bool> failed_{false};  // raised by the writer
  bool discard_ = false;
  mutable std::vector<std::string_view> index_;  // made by line()
};

#endif  // JMOLD_TEXT_TCOUTTEXT_H
