// text/TCoutText.cpp: append-only line text in blocks, saved with large writes.
#include "text/TCoutText.h"

#include <cstring>

#include "text/TCfile.h"

namespace {

const size_t kBlockBytes = size_t(1) << 20;

}  // namespace

TCoutText::~TCoutText() = default;

char* TCoutText::room(size_t n) {
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < n) {
    size_t size = n > kBlockBytes ? n : kBlockBytes;
    blocks_.push_back(Block{std::unique_ptr<char[]>(new char[size]), 0, size});
  }
  Block& b = blocks_.back();
  char* p = b.bytes.get() + b.used;
  b.used += n;
  return p;
}

void TCoutText::appendLine(const char* text, size_t n) { appendLine(text, n, nullptr, 0); }

void TCoutText::appendLine(const char* a, size_t na, const char* b, size_t nb) {
  size_t sep = count_ == 0 ? 0 : 2;
  char* p = room(sep + na + nb);
  if (sep) {
    p[0] = '\r';
    p[1] = '\n';
  }
  if (na) std::memcpy(p + sep, a, na);
  if (nb) std::memcpy(p + sep + na, b, nb);
  ++count_;
}

// A line holds no line feed and every separator is CR LF, so each line feed ends
// a line and the byte before it is the separator's CR.
std::string_view TCoutText::line(long i) const {
  if (i < 0 || i >= count_) return std::string_view();
  if (index_.size() != static_cast<size_t>(count_)) {
    index_.clear();
    for (const Block& b : blocks_) {
      const char* p = b.bytes.get();
      const char* end = p + b.used;
      if (!index_.empty()) p += 2;  // a later block starts with a separator
      for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!lf) {
          index_.emplace_back(p, static_cast<size_t>(end - p));
          break;
        }
        index_.emplace_back(p, static_cast<size_t>(lf - 1 - p));
        p = lf + 1;
      }
    }
  }
  return index_[static_cast<size_t>(i)];
}

std::string TCoutText::joined() const {
  std::string out;
  for (const Block& b : blocks_) out.append(b.bytes.get(), b.used);
  return out;
}

int TCoutText::save(const char* path) const {
  TCfile file;
  if (!file.open(path, TCfile::Write)) return 0;
  for (const Block& b : blocks_) file.write(b.bytes.get(), b.used);
  return file.commit() ? 1 : 0;
}
