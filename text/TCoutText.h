// text/TCoutText.h: a text that only grows by whole lines at its end, such as the
// output and the tag text of a conversion. The lines are kept as the bytes a save
// writes (CR LF between lines, none after the last) in large blocks, so a save is
// a few large writes and a line costs its bytes and the separator only.
#ifndef JMOLD_TEXT_TCOUTTEXT_H
#define JMOLD_TEXT_TCOUTTEXT_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCoutText {
 public:
  TCoutText() = default;
  TCoutText(const TCoutText&) = delete;
  TCoutText& operator=(const TCoutText&) = delete;
  ~TCoutText();

  // Appends one line of n bytes, which holds no line feed.
  void appendLine(const char* text, size_t n);
  // Appends the bytes a then b as one line.
  void appendLine(const char* a, size_t na, const char* b, size_t nb);
  long lineCount() const { return count_; }
  // Line i, without its separator and not zero-terminated, or empty when i is out
  // of range. For tests and checks: the first call indexes the lines.
  std::string_view line(long i) const;
  // What save() writes.
  std::string joined() const;
  // Writes the text; 1, or 0 when the file cannot be created or any write fails
  // (the target then keeps its old bytes).
  int save(const char* path) const;

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t used;
    size_t size;
  };
  // Room for n more bytes in the last block; a line never spans two blocks.
  char* room(size_t n);

  std::vector<Block> blocks_;
  long count_ = 0;
  mutable std::vector<std::string_view> index_;  // made by line()
};

#endif  // JMOLD_TEXT_TCOUTTEXT_H
