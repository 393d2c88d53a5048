// engine/TCconvert.cpp: the token loop, directive dispatch and the output: every
// completed output line gets one tag line naming its source file and line.
#include "engine/TCconvert.h"

#include <cstdio>
#include <cstring>

#include "engine/TCloader.h"
#include "engine/TCrunSetup.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"

TCconvert::TCconvert(TCobjText* input, TCoutText* output, TCoutText* tag,
                     TCdefTable* macros, TCdefTable* enums, TCrenameTable* funcRenames,
                     TCrenameTable* varRenames)
    : src_(input),
      out_(output, tag, &src_),
      macros_(macros),
      enums_(enums),
      funcRenames_(funcRenames),
      varRenames_(varRenames) {}

TCconvert::~TCconvert() = default;

bool TCconvert::run() {
  cond_.stack.clear();
  cond_.word = CondActive;
  observe(TCobserver::Fact::FileBegins, 0);
  bool converted = src_.modern() ? loop<TCbyteRules::kModern>() : loop<TCbyteRules::kClassic>();
  observe(TCobserver::Fact::FileEnds, src_.lineNumber());
  return converted;
}

// The loop acts on the tokenizer's own buffer: every operation it calls either
// reads the token before reading on, or does not need it once it reads on. It
// reads the syntax S, as its scans do; a directive that turns the modern syntax
// on ("#pragma modern", or one in a file it includes) hands the rest to the loop
// of that syntax.
template <TCbyteRules::Syntax S>
bool TCconvert::loop() {
  constexpr bool kModern = S == TCbyteRules::kModern;
  bool atLineStart = true;  // only blanks read on the line so far
  for (;;) {
    // A plain-text scan that stops at a defined name hands its definition on: the
    // next token is that name.
    Definition stop;
    if (cond_.word & CondActive) {
      // Raw bytes are only ever taken with the fast paths on.
      if (src_.codes().length() != 0 && src_.fastPaths()) emitPlainText(&stop);
      if (src_.codes().length() == 0 && src_.hasRaw()) emitRawPlainText<S>(&stop);
    } else if (src_.codes().length() == 0 && src_.hasRaw()) {
      skipRaw<S>(nullptr);
    }
    if (src_.fastPaths() && src_.usedUp()) {
      // The line is used up: the next token is the marker of the next line, which
      // completes the output line in an active section (takeLine starts the run
      // of expansions afresh, as reading the marker would).
      if (!src_.takeLine(true)) {
        out_.end();
        return true;
      }
      src_.setMarker(true);
      if (cond_.word & CondActive) out_.endLine(Break::Marker);
      continue;
    }
    TCstring& token = nextTokenForLoop();
    if (token.length() == 0) {
      out_.end();
      return true;
    }
    uint32_t first = token.at(0);
    bool lineStart = atLineStart;
    atLineStart = first == '\n' || (lineStart && TCstring::isBlank(first));
    if (!(cond_.word & CondActive) && first != '#') continue;
    if (first == '\n') {
      out_.endLine(src_.marker() ? Break::Marker : Break::Text);
    } else if (first == '#') {
      if (!directive(lineStart)) return false;
      if (!kModern && src_.modern()) return loop<TCbyteRules::kModern>();
    } else if (TCstring::isIdentifierStart(first)) {
      if (token.is("enum")) {
        bool javaEnum = false;
        if (!(kModern ? enumStart(&javaEnum) : enumBlock())) return false;
        if (!javaEnum) continue;
        // The enum's name is in the buffer now, and read as any name.
      }
      Expansion e = expandIdentifier(&token, stop);
      if (e == Expansion::Failed) return false;
      if (e == Expansion::NotDefined) out_.emit(token);
    } else if (first == '$' || (first == '@' && !kModern)) {
      if (!renameMarked(&token)) return false;
      out_.emitNoted(token);
    } else if (kModern && src_.literalLines() != 0 && isTextBlock(token)) {
      out_.emitLines(token, src_.literalLines());
    } else {
      out_.emit(token);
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
      out_.appendCodes(src_.codes(), n);
      src_.dropTokens(n, last);
    }
    if (!stop->entry || !(stop->isEnum || !stop->entry->hasParams())) return;
    if (!emitKnownName(stop->entry)) return;
    *stop = Definition();
  }
}

// The name at the front of the line, read as the token loop would read it (its
// guard bookkeeping included), when its known bytes can stand for its expansion.
bool TCconvert::emitKnownName(const TCdefEntry* entry) {
  const TCstring& codes = src_.codes();
  uint32_t length = codes.length();
  uint32_t n = static_cast<uint32_t>(TCbyteRules::tokenEnd(codes.data(), 0, length, src_.syntax()));
  int next = n < length ? static_cast<int>(codes.at(n)) : src_.codeAfterCodes();
  TCexpansionGuard saved = guard();
  if (src_.atSource()) guard().restart();
  if (!emitPlainExpansion(entry, next, false)) {
    guard() = saved;  // the token loop reads the name again
    return false;
  }
  src_.codes().dropFront(n);
  src_.settle(false);
  return true;
}

// The # has been read. Conditional words act in every section; the others only in
// an active one, after the token following the word (normally a blank) is dropped.
bool TCconvert::directive(bool atLineStart) {
  if (src_.fastPaths() && src_.codes().length() == 0 && src_.hasRaw() && rawDirective()) {
    return true;
  }
  const TCstring& word = nextToken();
  watchDirective(word, atLineStart);
  if (conditionalDirective(word)) return true;
  if (word.is("if") || word.is("elif") || !(cond_.word & CondActive)) return true;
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
    } else if (name.is("modern")) {
      if (!modernPragma()) return false;
      skipToLineBreak();
    } else {
      skipToLineBreak();
    }
  }
  return true;
}

// From the line of "#pragma modern" on, the run reads the modern syntax (the rest
// of this file, the files it includes and the rest of those that include it), and
// keeps "_", a keyword from Java 9 on, out of the generated names, as -r_ does.
bool TCconvert::modernPragma() {
  setSyntax(TCbyteRules::kModern);
  TCstring reserved(TCrunSetup::kModernReserved);
  return reserveName(0, reserved);
}

// The known bytes and call plans made so far read their values in the syntax of
// then: the tables' new generation has them made again.
void TCconvert::setSyntax(TCbyteRules::Syntax s) {
  if (s == src_.syntax()) return;
  src_.setSyntax(s);
  macros_->invalidate();
  enums_->invalidate();
}

// Whether a token is a text block of the modern syntax.
bool TCconvert::isTextBlock(const TCstring& token) const {
  const char16_t* p = token.data();
  return TCbyteRules::opensTextBlock(p, p + token.length(), src_.syntax());
}

// Drops tokens up to and including the next line break, or to the end of the input.
void TCconvert::skipToLineBreak() {
  for (;;) {
    const TCstring& t = nextToken();
    if (t.length() == 0 || t.at(0) == '\n') return;
  }
}

void TCconvert::printAt(const char* format) const {
  std::printf(format, src_.input()->name(), src_.lineNumber());
}
