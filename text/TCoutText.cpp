// text/TCoutText.cpp: append-only line text in blocks, saved with large writes or
// handed to its save's writer block by block as it grows.
#include "text/TCoutText.h"

#include <cstring>

#include "text/TCblockWriter.h"
#include "text/TCfile.h"

namespace {

const size_t kBlockBytes = size_t(1) << 20;

}  // namespace

TCoutText::TCoutText() = default;
TCoutText::~TCoutText() = default;

char* TCoutText::room(size_t n) {
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < n) {
    size_t size = n > kBlockBytes ? n : kBlockBytes;
    blocks_.push_back(Block{std::unique_ptr<char[]>(new char[size]), 0, size});
    active_ = &blocks_.back();
  }
  Block& b = blocks_.back();
  char* p = b.bytes.get() + b.used;
  b.used += n;
  return p;
}

void TCoutText::appendOther(const char* a, size_t na, const char* b, size_t nb) {
  size_t sep = count_ == 0 ? 0 : 2;
  ++count_;
  if (discard_) return;
  sync();
  if (stream_) {
    put("\r\n", sep);
    put(a, na);
    put(b, nb);
  } else {
    copyLine(room(sep + na + nb), sep, a, na, b, nb);
  }
  aim();
}

void TCoutText::streamTo(TCfile* file, std::atomic<bool>* alsoFailed) {
  stream_ = file;
  blocks_.clear();
  blocks_.push_back(Block{std::unique_ptr<char[]>(new char[kBlockBytes]), 0, kBlockBytes});
  active_ = &blocks_.front();
  aim();
  writer_ = std::make_unique<TCblockWriter>(file, kBlockBytes, &failed_, alsoFailed);
}

void TCoutText::discard() {
  discard_ = true;
  blocks_.clear();
  active_ = nullptr;
  aim();
}

// Lines longer than a block pass through it in pieces too, so the caller's bytes
// are never written after the call returns.
void TCoutText::put(const char* bytes, size_t n) {
  Block& b = blocks_.front();
  while (n > 0) {
    size_t k = b.size - b.used < n ? b.size - b.used : n;
    std::memcpy(b.bytes.get() + b.used, bytes, k);
    b.used += k;
    bytes += k;
    n -= k;
    if (b.used == b.size) {
      writer_->send(&b.bytes, b.used);
      b.used = 0;
    }
  }
}

// A line holds no line feed and every separator is CR LF, so each line feed ends
// a line and the byte before it is the separator's CR.
void TCoutText::clear() {
  if (blocks_.size() > 1) blocks_.resize(1);
  active_ = blocks_.empty() ? nullptr : &blocks_[0];
  if (active_) active_->used = 0;
  aim();
  count_ = 0;
  index_.clear();
}

std::string_view TCoutText::line(long i) const {
  if (i < 0 || i >= count_ || stream_ || discard_) return std::string_view();
  sync();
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
  if (stream_ || discard_) return out;
  sync();
  for (const Block& b : blocks_) out.append(b.bytes.get(), b.used);
  return out;
}

void TCoutText::finishStream() {
  if (!stream_) return;
  sync();
  Block& b = blocks_.front();
  writer_->finish(b.bytes.get(), b.used);
  b.used = 0;
  aim();
}

int TCoutText::writeTo(TCfile* file) const {
  sync();
  int ok = 1;
  for (const Block& b : blocks_) {
    if (!file->write(b.bytes.get(), b.used)) ok = 0;
  }
  return ok;
}

int TCoutText::save(const char* path) {
  if (stream_) {
    finishStream();
    return stream_->commit();
  }
  TCfile file;
  if (!file.open(path, TCfile::Write)) return 0;
  writeTo(&file);
  return file.commit();
}
