// text/TCobjText.cpp: line storage, loading with every kind of line end, saving.
#include "text/TCobjText.h"

#include <cstring>

#include "text/TCfile.h"

namespace {

const size_t kBlockBytes = size_t(1) << 20;
const char* const kSeparators[] = {"\r\n", "\r", "\n"};

// Drops every NUL byte in place; returns the new length.
size_t dropNuls(char* bytes, size_t n) {
  char* end = bytes + n;
  char* hole = static_cast<char*>(std::memchr(bytes, 0, n));
  if (!hole) return n;
  char* out = hole;
  char* p = hole;
  while (p < end) {
    // Whole words of NULs go at once: a device of zeros is dropped quickly.
    uint64_t word = 1;
    if (end - p >= 8) std::memcpy(&word, p, 8);
    if (word == 0) {
      p += 8;
      continue;
    }
    if (*p) *out++ = *p;
    ++p;
  }
  return static_cast<size_t>(out - bytes);
}

// Reads the whole file, NUL bytes dropped as they come, into a buffer with one
// spare byte for a final 0. Returns false on a read error or once more bytes than
// the load limit were read (so a device that never ends ends the load).
bool readAll(TCfile* file, std::unique_ptr<char[]>* out, size_t* size) {
  // A regular file is read into a buffer of its size (plus room to see the end);
  // anything else grows as it comes.
  int64_t hint = file->sizeHint();
  if (hint > 0 && uint64_t(hint) > TCobjText::kMaxLoadBytes) return false;
  size_t capacity = hint > 0 ? size_t(hint) + 2 : size_t(1) << 20, used = 0;
  uint64_t total = 0;
  std::unique_ptr<char[]> buf(new char[capacity]);
  for (;;) {
    if (capacity - used < 2) {
      std::unique_ptr<char[]> bigger(new char[capacity * 2]);
      std::memcpy(bigger.get(), buf.get(), used);
      buf = std::move(bigger);
      capacity *= 2;
    }
    long got = file->read(buf.get() + used, capacity - used - 1);
    if (got < 0) return false;
    if (got == 0) break;
    total += static_cast<uint64_t>(got);
    if (total > TCobjText::kMaxLoadBytes) return false;
    used += dropNuls(buf.get() + used, static_cast<size_t>(got));
  }
  *out = std::move(buf);
  *size = used;
  return true;
}

// The first c in [p, end), or end when there is none.
char* nextByte(char* p, char* end, char c) {
  char* found = static_cast<char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
  return found ? found : end;
}

// Where the line that starts at p ends: at the first CR or LF, or at end. *cr and
// *lf are the next CR and LF found before (null at first); each is searched for
// again only once p has passed it, so a text of one line-end style is not
// rescanned to its end for every line.
char* lineEnd(char* p, char* end, char** cr, char** lf) {
  if (!*cr || *cr < p) *cr = nextByte(p, end, '\r');
  if (!*lf || *lf < p) *lf = nextByte(p, end, '\n');
  return *cr < *lf ? *cr : *lf;
}

// The start of the line after a terminator whose first byte, first, was at q:
// CR LF and LF CR end one line, CR CR and LF LF two.
char* afterTerminator(char* q, char* end, char first) {
  ++q;
  if (q < end && (*q == '\r' || *q == '\n') && *q != first) ++q;
  return q;
}

// The lines in [p, end) and their bytes, terminators not counted.
void countLines(char* p, char* end, long* lines, uint64_t* bytes) {
  char* cr = nullptr;
  char* lf = nullptr;
  while (p < end) {
    char* q = lineEnd(p, end, &cr, &lf);
    ++*lines;
    *bytes += static_cast<uint64_t>(q - p);
    if (q == end) break;
    p = afterTerminator(q, end, *q);
  }
}

}  // namespace

TCobjText::~TCobjText() = default;

const char* TCobjText::line(long i) const {
  if (i < 0 || i >= lineCount()) return nullptr;
  split(static_cast<size_t>(i) + 1);
  return lines_[head_ + static_cast<size_t>(i)].text;
}

size_t TCobjText::lineLength(long i) const {
  if (i < 0 || i >= lineCount()) return 0;
  split(static_cast<size_t>(i) + 1);
  return lines_[head_ + static_cast<size_t>(i)].length;
}

char* TCobjText::room(size_t n) {
  if (blocks_.empty() || blockSize_ - blockUsed_ < n + 1) {
    size_t size = n + 1 > kBlockBytes ? n + 1 : kBlockBytes;
    blocks_.emplace_back(new char[size]);
    blockSize_ = size;
    blockUsed_ = 0;
  }
  char* copy = blocks_.back().get() + blockUsed_;
  copy[n] = '\0';
  blockUsed_ += n + 1;
  return copy;
}

const char* TCobjText::store(const char* text, size_t n) {
  char* copy = room(n);
  std::memcpy(copy, text, n);
  return copy;
}

void TCobjText::appendLine(const char* a, size_t na, const char* b, size_t nb) {
  char* copy = room(na + nb);
  std::memcpy(copy, a, na);
  std::memcpy(copy + na, b, nb);
  splitAll();
  lines_.push_back(Line{copy, na + nb});
  bytes_ += na + nb;
}

void TCobjText::insertLine(const char* text, long i) {
  insertLine(text, text ? std::strlen(text) : 0, i);
}

void TCobjText::insertLine(const char* text, size_t bytes, long i) {
  Line entry{store(text ? text : "", text ? bytes : 0), text ? bytes : 0};
  bool last = i < 0 || i >= lineCount();
  bytes_ += entry.length;
  if (last) {
    splitAll();
    lines_.push_back(entry);
    return;
  }
  split(static_cast<size_t>(i));
  lines_.insert(lines_.begin() + static_cast<long>(head_) + i, entry);
}

void TCobjText::removeLine(long i) {
  if (i < 0 || i >= lineCount()) return;
  split(static_cast<size_t>(i) + 1);
  bytes_ -= lines_[head_ + static_cast<size_t>(i)].length;
  if (i == 0) {
    ++head_;
  } else {
    lines_.erase(lines_.begin() + static_cast<long>(head_) + i);
  }
  if (head_ == lines_.size()) {
    lines_.clear();
    head_ = 0;
  }
}

// Lines end at CR LF, LF CR, CR or LF. Each terminator's first byte becomes the
// line's 0; the spare byte after the buffer ends the last line.
void TCobjText::split(size_t n) const {
  while (lines_.size() - head_ < n && restLines_ > 0) {
    char* p = rest_;
    char* q = lineEnd(p, restEnd_, &nextCr_, &nextLf_);
    lines_.push_back(Line{p, static_cast<size_t>(q - p)});
    --restLines_;
    char first = *q;
    *q = '\0';
    rest_ = q == restEnd_ ? q : afterTerminator(q, restEnd_, first);
  }
}

// The bytes are counted into lines now, so the count is known before any is split.
void TCobjText::takeBytes(std::unique_ptr<char[]> bytes, size_t n) {
  splitAll();
  rest_ = bytes.get();
  restEnd_ = rest_ + n;
  nextCr_ = nextLf_ = nullptr;
  countLines(rest_, restEnd_, &restLines_, &bytes_);
  // Loaded bytes sit in front of the arena so later insertions keep filling the
  // arena's last block.
  blocks_.insert(blocks_.begin(), std::move(bytes));
}

void TCobjText::loadBytes(const char* bytes, size_t n) {
  std::unique_ptr<char[]> copy(new char[n + 1]);
  std::memcpy(copy.get(), bytes, n);
  n = dropNuls(copy.get(), n);
  takeBytes(std::move(copy), n);
}

int TCobjText::load(const char* path) {
  TCfile file;
  if (!file.open(path, TCfile::Read)) return 0;
  std::unique_ptr<char[]> bytes;
  size_t n = 0;
  if (!readAll(&file, &bytes, &n)) return 0;
  takeBytes(std::move(bytes), n);
  setName(path);
  return 1;
}

std::string TCobjText::joined() const {
  splitAll();
  std::string out;
  const char* sep = kSeparators[newlineMode_];
  for (size_t i = head_; i < lines_.size(); ++i) {
    if (i > head_) out += sep;
    out.append(lines_[i].text, lines_[i].length);
  }
  return out;
}

int TCobjText::save(const char* path) {
  TCfile file;
  if (!file.open(path, TCfile::Write)) return 0;
  splitAll();
  const char* sep = kSeparators[newlineMode_];
  size_t sepLength = std::strlen(sep);
  // Lines and separators go out in batches of pieces, without copying the lines.
  std::vector<TCfile::Piece> pieces;
  pieces.reserve(1024);
  for (size_t i = head_; i < lines_.size(); ++i) {
    if (i > head_) pieces.push_back(TCfile::Piece{sep, sepLength});
    pieces.push_back(TCfile::Piece{lines_[i].text, lines_[i].length});
    if (pieces.size() >= 1000) {
      file.writePieces(pieces.data(), pieces.size());
      pieces.clear();
    }
  }
  file.writePieces(pieces.data(), pieces.size());
  if (!file.commit()) return 0;
  setName(path);
  return 1;
}
