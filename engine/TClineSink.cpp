// engine/TClineSink.cpp: completing output lines and writing their tag lines.
#include "engine/TClineSink.h"

#include <cstdint>
#include <cstring>

struct TClineSink::Held {
  TCoutText output, tag;
  TCoutText* ownOutput;
  TCoutText* ownTag;
};

TClineSink::TClineSink(TCoutText* output, TCoutText* tag, const TCsourceCursor* src)
    : output_(output), tag_(tag), src_(src) {}

TClineSink::~TClineSink() = default;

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

void TClineSink::noteLines(const TCstring& token, int lines) {
  uint32_t feeds = 0;
  for (uint32_t i = 0; i < token.length(); ++i) feeds += token.at(i) == '\n';
  int counter = src_->lineNumber();
  for (uint32_t k = feeds; k > 0; --k) {
    // k counts the line feeds from the token's end: the last ends the line just
    // before the counter's.
    int fromEnd = static_cast<int>(k) <= lines ? static_cast<int>(k) : lines;
    noted_.push_back({Break::Source, counter - fromEnd});
  }
}

// The tag line kept for counting up (tagLine_, tagNumber_) stays a true tag line
// of its number whichever lines go out, so it needs no restoring.
// The texts of the lines held are kept for the next hold: a source may hold
// lines at every "enum" it has.
void TClineSink::hold() {
  if (held_) {
    held_->output.clear();
    held_->tag.clear();
  } else {
    held_ = std::make_unique<Held>();
  }
  held_->ownOutput = output_;
  held_->ownTag = tag_;
  output_ = &held_->output;
  tag_ = &held_->tag;
}

void TClineSink::release() {
  output_ = held_->ownOutput;
  tag_ = held_->ownTag;
  for (long i = 0; i < held_->output.lineCount(); ++i) {
    std::string_view line = held_->output.line(i), tagLine = held_->tag.line(i);
    output_->appendLine(line.data(), line.size());
    tag_->appendLine(tagLine.data(), tagLine.size());
  }
}

// The first line held began with the pending output of then.
void TClineSink::dropHeld(size_t size, int pendingLine) {
  if (held_->output.lineCount() != 0) pending_.assign(held_->output.line(0).substr(0, size));
  pending_.resize(size);
  pendingLine_ = pendingLine;
  output_ = held_->ownOutput;
  tag_ = held_->ownTag;
}

// Between two calls the pending output holds no line feed, so only the bytes just
// appended need scanning. A code's bytes never include 0x0A except the line feed.
void TClineSink::completeLines(size_t from, Break kind, const std::vector<Note>* kinds) {
  size_t start = 0, count = 0;
  const char* base = pending_.data();
  size_t size = pending_.size();
  const char* lf;
  while (from < size && (lf = static_cast<const char*>(std::memchr(base + from, '\n', size - from)))) {
    size_t pos = static_cast<size_t>(lf - base);
    int number;
    if (kinds && count < kinds->size()) {
      const Note& n = (*kinds)[count++];
      number = n.kind == Break::Source ? n.number : numberOf(n.kind);
    } else {
      number = numberOf(kinds ? Break::Text : kind);
    }
    output_->appendLine(base + start, pos - start);
    appendTagLine(number);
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
