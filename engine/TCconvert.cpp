// engine/TCconvert.cpp: the token loop, directive dispatch and the output: every
// completed output line gets one tag line naming its source file and line.
#include "engine/TCconvert.h"

#include <cstdio>
#include <cstring>

#include "engine/TCloader.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"

TCconvert::TCconvert(TCobjText* input, TCoutText* output, TCoutText* tag,
                     TCdefTable* macros, TCdefTable* enums, TCrenameTable* funcRenames,
                     TCrenameTable* varRenames)
    : input_(input),
      output_(output),
      tag_(tag),
      macros_(macros),
      enums_(enums),
      funcRenames_(funcRenames),
      varRenames_(varRenames) {}

TCconvert::~TCconvert() = default;

// The loop acts on the tokenizer's own buffer: every operation it calls either
// reads the token before reading on, or does not need it once it reads on.
bool TCconvert::run() {
  condStack_.clear();
  condWord_ = CondActive;
  for (;;) {
    // A plain-text scan that stops at a defined name hands its definition on: the
    // next token is that name.
    Definition stop;
    if (condWord_ & CondActive) {
      // Raw bytes are only ever taken with the fast paths on.
      if (line_.length() != 0 && fastPaths_) emitPlainText(&stop);
      if (line_.length() == 0 && hasRawBytes()) emitRawPlainText(&stop);
    } else if (line_.length() == 0 && hasRawBytes()) {
      skipRaw(nullptr);
    }
    if (fastPaths_ && line_.length() == 0 && !hasRawBytes()) {
      // The line is used up: the next token is the marker of the next line, which
      // completes the output line in an active section (takeLine starts the run
      // of expansions afresh, as reading the marker would).
      if (!takeLine(true)) {
        emitEnd();
        return true;
      }
      marker_ = true;
      if (condWord_ & CondActive) emitLineBreak(Break::Marker);
      continue;
    }
    TCstring& token = nextTokenForLoop();
    if (token.length() == 0) {
      emitEnd();
      return true;
    }
    uint32_t first = token.at(0);
    if (!(condWord_ & CondActive) && first != '#') continue;
    if (first == '\n') {
      emitLineBreak(marker_ ? Break::Marker : Break::Text);
    } else if (first == '#') {
      if (!directive()) return false;
    } else if (TCstring::isIdentifierStart(first)) {
      if (token.is("enum")) {
        if (!enumBlock()) return false;
        continue;
      }
      Expansion e = expandIdentifier(&token, stop);
      if (e == Expansion::Failed) return false;
      if (e == Expansion::NotDefined) emit(token);
    } else if (first == '@' || first == '$') {
      if (!renameMarked(&token)) return false;
      emitRenamed(token);
    } else {
      emit(token);
    }
  }
}

// Emits the plain text at the front of the current line straight from the line,
// as the token loop would emit it token by token (see scanPlain).
// A name without parameters met on the way goes out as its known bytes here too,
// when it has them, so the scan goes on behind it.
void TCconvert::emitPlainText(Definition* stop) {
  for (;;) {
    uint32_t last;
    uint32_t n = scanPlain(false, &last, stop);
    if (n != 0) {
      notePendingStart();
      size_t from = pending_.size();
      pending_.resize(from + 2 * size_t(n));
      pending_.resize(from + line_.narrowPrefixInto(n, pending_.data() + from));
      takePlain(n, last);
    }
    if (!stop->entry || !(stop->isEnum || !stop->entry->hasParams())) return;
    if (!emitKnownName(stop->entry)) return;
    *stop = Definition();
  }
}

// The name at the front of the line, read as the token loop would read it (its
// guard bookkeeping included), when its known bytes can stand for its expansion.
bool TCconvert::emitKnownName(const TCdefEntry* entry) {
  uint32_t length = line_.length(), n = 1;
  while (n < length && TCstring::isIdentifierPart(line_.at(n))) ++n;
  int next = n < length ? static_cast<int>(line_.at(n)) : hasRawBytes() ? rawFrontCode() : '\n';
  uint32_t run = run_;
  uint64_t runCodes = runCodes_;
  bool inSource = length <= srcLen_;
  if (inSource) resetRun();
  if (!emitPlainExpansion(entry, next, false)) {
    run_ = run;  // the token loop reads the name again
    runCodes_ = runCodes;
    return false;
  }
  line_.dropFront(n);
  if (line_.length() < srcLen_) srcLen_ = line_.length();
  return true;
}

// The # has been read. Conditional words act in every section; the others only in
// an active one, after the token following the word (normally a blank) is dropped.
bool TCconvert::directive() {
  if (fastPaths_ && line_.length() == 0 && hasRawBytes() && rawConditional()) return true;
  const TCstring& word = nextToken();
  if (conditionalDirective(word)) return true;
  if (word.is("if") || word.is("elif") || !(condWord_ & CondActive)) return true;
  TCstring w(word);
  nextToken();
  if (w.is("include")) return includeDirective();
  if (w.is("define")) {
    defineDirective();
  } else if (w.is("undefine")) {
    macros_->remove(&nextToken());
  } else if (w.is("pragma")) {
    const TCstring& name = nextToken();
    if (name.is("reserve")) {
      return reservePragma(0);
    } else if (name.is("reserve_func")) {
      return reservePragma(1);
    } else if (name.is("reserve_var")) {
      return reservePragma(2);
    } else {
      skipToLineBreak();
    }
  }
  return true;
}

// Drops tokens up to and including the next line break, or to the end of the input.
void TCconvert::skipToLineBreak() {
  for (;;) {
    const TCstring& t = nextToken();
    if (t.length() == 0 || t.at(0) == '\n') return;
  }
}

void TCconvert::emitEnd() {
  if (!endWritten_) emitLineBreak(Break::End);
}

// The pending output holds no line feed (see completeLines), so it is the line.
void TCconvert::emitLineBreak(Break kind) {
  notePendingStart();
  output_->appendLine(pending_.data(), pending_.size());
  appendTagLine(kind == Break::End ? lineNumber_ : kind == Break::Text ? pendingLine_ : lineNumber_ - 1);
  pendingLine_ = lineNumber_;
  pending_.clear();
}

void TCconvert::emit(const TCstring& text) {
  size_t from = pending_.size();
  appendPending(text);
  if (std::memchr(pending_.data() + from, '\n', pending_.size() - from)) {
    completeLines(from, breakOf(text));
  }
}

void TCconvert::emitRenamed(const TCstring& text) {
  size_t from = pending_.size();
  appendPending(text);
  if (!renameBreaks_.empty()) completeLines(from, Break::Text, &renameBreaks_);
}

void TCconvert::appendPending(const TCstring& text) {
  notePendingStart();
  size_t from = pending_.size();
  pending_.resize(from + 2 * size_t(text.length()));
  pending_.resize(from + text.narrowInto(pending_.data() + from));
}

// Between two calls the pending output holds no line feed, so only the bytes just
// appended need scanning. A code's bytes never include 0x0A except the line feed.
void TCconvert::completeLines(size_t from, Break kind, const std::vector<Break>* kinds) {
  size_t start = 0, count = 0;
  const char* base = pending_.data();
  size_t size = pending_.size();
  const char* lf;
  while (from < size && (lf = static_cast<const char*>(std::memchr(base + from, '\n', size - from)))) {
    size_t pos = static_cast<size_t>(lf - base);
    output_->appendLine(base + start, pos - start);
    if (kinds) kind = count < kinds->size() ? (*kinds)[count++] : Break::Text;
    int n = kind == Break::End    ? lineNumber_
            : kind == Break::Text ? pendingLine_
                                  : lineNumber_ - 1;
    appendTagLine(n);
    // What follows this line feed was emitted on the current line.
    pendingLine_ = lineNumber_;
    start = from = pos + 1;
  }
  if (start) pending_.erase(0, start);
}

// "name\t" for line 0, else "name\t:n", written out in full.
void TCconvert::appendNumberedTagLine(int n) {
  if (tagPrefixLength_ == 0) {
    tagLine_.assign(input_->name());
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

void TCconvert::printAt(const char* format) const {
  std::printf(format, input_->name(), lineNumber_);
}

// "マクロの展開が多すぎます %s :%d\n"
static const char kMsgTooMany[] =
    "\x83}\x83N\x83\x8D\x82\xCC\x93W\x8AJ\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7 %s :%d\n";
// "マクロの展開が大きすぎます %s :%d\n"
static const char kMsgTooBig[] =
    "\x83}\x83N\x83\x8D\x82\xCC\x93W\x8AJ\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7 %s :%d\n";

bool TCconvert::countExpansion(uint32_t codes) {
  if (run_ + 1 > kMaxRun) {
    printAt(kMsgTooMany);
    return false;
  }
  ++run_;
  return countRunCodes(codes);
}

bool TCconvert::withinRunLimit(uint64_t codes) const {
  if (codes <= kMaxRunCodes) return true;
  printAt(kMsgTooBig);
  return false;
}

bool TCconvert::countRunCodes(uint64_t codes) {
  if (runCodes_ + codes > kMaxRunCodes) {
    printAt(kMsgTooBig);
    return false;
  }
  runCodes_ += codes;
  return true;
}
