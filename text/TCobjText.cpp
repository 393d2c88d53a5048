// text/TCobjText.cpp: line storage, loading with every kind of line end, saving.
#include "text/TCobjText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "text/TCfile.h"

namespace {

const size_t kBlockBytes = size_t(1) << 20;
const size_t kReleaseBytes = size_t(1) << 20;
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

// A buffer of n bytes and TCobjText::kReadSlack more after them, those zero.
std::unique_ptr<char[]> newBuffer(size_t n) {
  std::unique_ptr<char[]> buffer(new char[n + TCobjText::kReadSlack]);
  std::memset(buffer.get() + n, 0, TCobjText::kReadSlack);
  return buffer;
}

// Reads the rest of the file after the prefix (bytes read before, NULs dropped
// already, total bytes read from the file so far), NUL bytes dropped as they come,
// into a buffer with one spare byte for a final 0 and the read slack after it.
// Returns false on a read error or once more bytes than the load limit were read
// (so a device that never ends ends the load).
bool readAll(TCfile* file, const char* prefix, size_t prefixBytes, uint64_t total,
             std::unique_ptr<char[]>* out, size_t* size) {
  // A regular file is read into a buffer of its size (plus room to see the end);
  // anything else grows as it comes.
  int64_t hint = file->sizeHint();
  if (hint > 0 && uint64_t(hint) > TCobjText::kMaxLoadBytes) return false;
  size_t capacity = hint > 0 ? size_t(hint) + 2 : size_t(1) << 20;
  if (capacity < prefixBytes + 2) capacity = prefixBytes + 2;
  std::unique_ptr<char[]> buf = newBuffer(capacity);
  if (prefixBytes) std::memcpy(buf.get(), prefix, prefixBytes);
  size_t used = prefixBytes;
  for (;;) {
    if (capacity - used < 2) {
      std::unique_ptr<char[]> bigger = newBuffer(capacity * 2);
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
  // The bytes after the last line are zero up to the slack, as in a short file.
  std::memset(buf.get() + used, 0, std::min(capacity - used, TCobjText::kReadSlack + 1));
  *out = std::move(buf);
  *size = used;
  return true;
}

// The lines in [p, end) and their bytes, terminators not counted.
void countLines(char* p, char* end, long* lines, uint64_t* bytes) {
  while (p < end) {
    char* q = TCobjText::lineEnd(p, end);
    ++*lines;
    *bytes += static_cast<uint64_t>(q - p);
    if (q == end) break;
    p = TCobjText::afterTerminator(q, end);
  }
}

}  // namespace

// A stream reads its file into buffer; rest_ and restEnd_ then lie in it. The
// buffer grows by realloc: a large one is moved by remapping its pages, so a line
// of 100 MB never holds two buffers at once, and pages not yet read into are
// never touched.
struct TCobjText::Stream {
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() { std::free(buffer); }
  std::unique_ptr<TCfile> file;
  char* buffer = nullptr;   // malloc'd, with the read slack after capacity bytes
  size_t capacity = 0;      // bytes of buffer before its read slack
  uint64_t total = 0;       // bytes read from the file, NULs included
  bool ended = false;       // the file is at its end, or failed
  bool failed = false;
};

TCobjText::TCobjText() = default;
TCobjText::~TCobjText() = default;

bool TCobjText::empty() const {
  if (lines_.size() != head_) return false;
  while (stream_ && rest_ == restEnd_ && refill()) {
  }
  return rest_ == restEnd_;
}

long TCobjText::lineCount() const {
  countRest();
  return static_cast<long>(lines_.size() - head_) + restLines_;
}

uint64_t TCobjText::terminatedBytes() const {
  countRest();
  return uint64_t(lineCount()) + bytes_;
}

const char* TCobjText::line(long i) const {
  if (i < 0 || !split(static_cast<size_t>(i) + 1)) return nullptr;
  return lines_[head_ + static_cast<size_t>(i)].text;
}

size_t TCobjText::lineLength(long i) const {
  if (i < 0 || !split(static_cast<size_t>(i) + 1)) return 0;
  return lines_[head_ + static_cast<size_t>(i)].length;
}

char* TCobjText::room(size_t n) {
  if (blocks_.empty() || blockSize_ - blockUsed_ < n + 1) {
    size_t size = n + 1 > kBlockBytes ? n + 1 : kBlockBytes;
    blocks_.push_back(newBuffer(size));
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
  bytes_ += entry.length;
  // Fewer than i lines, or i = -1: the new line goes last.
  if (i < 0 || !split(static_cast<size_t>(i))) {
    splitAll();
    lines_.push_back(entry);
    return;
  }
  lines_.insert(lines_.begin() + static_cast<long>(head_) + i, entry);
}

void TCobjText::removeLine(long i) {
  if (i < 0 || !split(static_cast<size_t>(i) + 1)) return;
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
// line's 0; the spare byte after the buffer ends the last line. A counted rest
// has one line fewer; the bytes of an uncounted one join the split lines' bytes.
inline TCobjText::Line TCobjText::cutLine() const {
  char* p = rest_;
  char* q = lineEnd(p, restEnd_);
  size_t n = static_cast<size_t>(q - p);
  if (restLines_ >= 0) {
    --restLines_;
  } else {
    bytes_ += n;
  }
  cutFrontAt(q);
  return Line{p, n};
}

bool TCobjText::takeLineOtherwise(const char** text, size_t* length) {
  if (stream_ && head_ == lines_.size()) return takeStreamLine(text, length);
  if (head_ < lines_.size()) {
    *text = lines_[head_].text;
    *length = lines_[head_].length;
    removeLine(0);
    return true;
  }
  if (rest_ == restEnd_) return false;
  // Split and removed at once.
  Line line = cutLine();
  bytes_ -= line.length;
  *text = line.text;
  *length = line.length;
  if (static_cast<size_t>(line.text - released_) >= kReleaseBytes) releaseBefore(line.text);
  return true;
}

// Gives the whole pages of loaded bytes before p back, a MiB or more at a time:
// nothing reads them again (see takeFirstLine).
void TCobjText::releaseBefore(const char* p) {
#if defined(MADV_DONTNEED)
  if (!restBase_ || p < restBase_) return;
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t from = (reinterpret_cast<uintptr_t>(released_) + page - 1) & ~(page - 1);
  uintptr_t to = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  released_ = p;
#else
  (void)p;
#endif
}

bool TCobjText::splitMore(size_t n) const {
  settle();
  while (lines_.size() - head_ < n) {
    if (rest_ == restEnd_) return false;
    lines_.push_back(cutLine());
  }
  return true;
}

void TCobjText::countRest() const {
  settle();
  if (restLines_ >= 0) return;
  restLines_ = 0;
  countLines(rest_, restEnd_, &restLines_, &bytes_);
}

// The lines are counted only when a count is asked for: the tokenizer reads line
// 0 until the text is empty, and each line is then split once and never counted.
void TCobjText::takeBytes(std::unique_ptr<char[]> bytes, size_t n) {
  splitAll();
  adoptRest(std::move(bytes), n);
}

void TCobjText::adoptRest(std::unique_ptr<char[]> bytes, size_t n) const {
  rest_ = bytes.get();
  restEnd_ = rest_ + n;
  restLines_ = -1;
  restBase_ = rest_;
  released_ = rest_;
  // Loaded bytes sit in front of the arena so later insertions keep filling the
  // arena's last block.
  blocks_.insert(blocks_.begin(), std::move(bytes));
}

void TCobjText::loadBytes(const char* bytes, size_t n) {
  std::unique_ptr<char[]> copy = newBuffer(n + 1);
  std::memcpy(copy.get(), bytes, n);
  n = dropNuls(copy.get(), n);
  copy[n] = '\0';
  takeBytes(std::move(copy), n);
}

int TCobjText::load(const char* path) {
  TCfile file;
  if (!file.open(path, TCfile::Read)) return 0;
  std::unique_ptr<char[]> bytes;
  size_t n = 0;
  if (!readAll(&file, nullptr, 0, 0, &bytes, &n)) return 0;
  takeBytes(std::move(bytes), n);
  setName(path);
  return 1;
}

int TCobjText::open(const char* path) {
  std::unique_ptr<TCfile> file(new TCfile);
  if (!file->open(path, TCfile::Read)) return 0;
  return open(std::move(file), path, kStreamBytes);
}

// The buffer holds one spare byte for the 0 after a last line without terminator,
// and never fills past half with one unsplit line, so each read takes at least
// half of it: a long line costs doublings, not a read per chunk.
int TCobjText::open(std::unique_ptr<TCfile> file, const char* name, size_t chunkBytes) {
  int64_t hint = file->sizeHint();
  if (hint > 0 && uint64_t(hint) > kMaxLoadBytes) return 0;
  splitAll();
  std::unique_ptr<Stream> stream(new Stream);
  stream->file = std::move(file);
  stream->capacity = (chunkBytes ? chunkBytes : 1) + 2;
  stream->buffer = static_cast<char*>(std::calloc(stream->capacity + kReadSlack, 1));
  if (!stream->buffer) throw std::bad_alloc();
  stream_ = std::move(stream);
  rest_ = restEnd_ = scanned_ = stream_->buffer;
  // The first chunk shows a file that opens but cannot be read (a folder).
  bool failedBefore = readFailed_;
  if (!refill() && stream_->failed) {
    stream_.reset();
    rest_ = restEnd_ = nullptr;
    readFailed_ = failedBefore;
    return 0;
  }
  setName(name);
  return 1;
}

bool TCobjText::takeStreamLine(const char** text, size_t* length) {
  Stream& s = *stream_;
  for (;;) {
    char* q = lineEnd(scanned_, restEnd_);
    // A terminator is decided by the byte after it: a CR or LF last in the buffer
    // waits for the next chunk, unless the file has ended.
    if (q + 1 < restEnd_ || (s.ended && rest_ < restEnd_)) {
      *text = rest_;
      *length = static_cast<size_t>(q - rest_);
      cutFrontAt(q);
      return true;
    }
    scanned_ = q;
    // At the end the loop comes round once more to take the last line.
    if (!refill() && rest_ == restEnd_) return false;
  }
}

bool TCobjText::refill() const {
  Stream& s = *stream_;
  if (s.ended) return false;
  char* base = s.buffer;
  size_t keep = static_cast<size_t>(restEnd_ - rest_);
  size_t scanned = static_cast<size_t>(scanned_ - rest_);
  if (rest_ != base) std::memmove(base, rest_, keep);
  if (keep > s.capacity / 2) {
    char* bigger = static_cast<char*>(std::realloc(base, s.capacity * 2 + kReadSlack));
    if (!bigger) throw std::bad_alloc();
    s.buffer = base = bigger;
    s.capacity *= 2;
    std::memset(base + s.capacity, 0, kReadSlack);
  }
  rest_ = base;
  restEnd_ = base + keep;
  scanned_ = base + scanned;
  long got = s.file->read(restEnd_, s.capacity - keep - 1);
  if (got <= 0 || (s.total += static_cast<uint64_t>(got)) > kMaxLoadBytes) {
    if (got != 0) fail();
    s.ended = true;
    s.file.reset();
    return false;
  }
  restEnd_ += dropNuls(restEnd_, static_cast<size_t>(got));
  return true;
}

// The text ends where the failure was met.
void TCobjText::fail() const {
  readFailed_ = true;
  stream_->failed = true;
  rest_ = restEnd_;
}

void TCobjText::settle() const {
  if (!stream_) return;
  std::unique_ptr<Stream> s = std::move(stream_);
  std::unique_ptr<char[]> bytes;
  size_t n = 0;
  size_t keep = static_cast<size_t>(restEnd_ - rest_);
  if (s->ended) {
    bytes = newBuffer(keep + 1);
    std::memcpy(bytes.get(), rest_, keep);
    bytes[keep] = '\0';
    n = keep;
  } else if (!readAll(s->file.get(), rest_, keep, s->total, &bytes, &n)) {
    readFailed_ = true;
    n = 0;
    bytes = newBuffer(1);
    bytes[0] = '\0';
  }
  adoptRest(std::move(bytes), n);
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
