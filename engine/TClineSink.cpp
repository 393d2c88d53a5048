// engine/TClineSink.cpp: completing output lines and writing their tag lines.
#include "engine/TClineSink.h"

#include <cstdint>
#include <cstring>

void TClineSink::appendCodes(const TCstring& text, uint32_t n) {
  begin();
  size_t from = pending_.size();
  pending_.resize(from + 2 * size_t(n));
  pending_.resize(from + text.narrowPrefixInto(n, pending_.data() + from));
}

void TClineSink::appendPending(const TCstring& text) { appendCodes(text, text.length()); }

void TClineSink::emit(const TCstring& text) {
  size_t from = pending_.size();
  appendPending(text);
  if (std::memchr(pending_.data() + from, '\n', pending_.size() - from)) {
    completeLines(from, breakOf(text));
  }
}

void TClineSink::emitNoted(const TCstring& text) {
  size_t from = pending_.size();
  appendPending(text);
  if (!noted_.empty()) completeLines(from, Break::Text, &noted_);
}

// The pending output holds no line feed (see completeLines), so it is the line.
void TClineSink::endLine(Break kind) {
  begin();
  output_->appendLine(pending_.data(), pending_.size());
  appendTagLine(numberOf(kind));
  pendingLine_ = src_->lineNumber();
  pending_.clear();
}

// Between two calls the pending output holds no line feed, so only the bytes just
// appended need scanning. A code's bytes never include 0x0A except the line feed.
void TClineSink::completeLines(size_t from, Break kind, const std::vector<Break>* kinds) {
  size_t start = 0, count = 0;
  const char* base = pending_.data();
  size_t size = pending_.size();
  const char* lf;
  while (from < size && (lf = static_cast<const char*>(std::memchr(base + from, '\n', size - from)))) {
    size_t pos = static_cast<size_t>(lf - base);
    output_->appendLine(base + start, pos - start);
    if (kinds) kind = count < kinds->size() ? (*kinds)[count++] : Break::Text;
    appendTagLine(numberOf(kind));
    // What follows this line feed was emitted on the current line.
    pendingLine_ = src_->lineNumber();
    start = from = pos + 1;
  }
  if (start) pending_.erase(0, start);
}

// "name\t" for line 0, else "name\t:n", written out in full.
void TClineSink::appendNumberedTagLine(int n) {
  if (tagPrefixLength_ == 0) {
    tagLine_.assign(src_->input()->name());
    tagLine_.push_back('\t');
    tagPrefixLength_ = tagLine_.size();
  }
  char digits[16];
  char* end = digits + sizeof digits;
  char* p = end;
  if (n != 0) {
    uint32_t v = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    if (n < 0) *--p = '-';
    *--p = ':';
  }
  tagLine_.resize(tagPrefixLength_);
  tagLine_.append(p, static_cast<size_t>(end - p));
  tag_->appendLine(tagLine_.data(), tagLine_.size());
  tagNumber_ = n > 0 ? n : -1;
}
