// engine/TCsourceCursor.h: where a conversion stands in its source. It takes the
// lines of the input text one by one and holds the unread rest of the current
// line: codes in front (a decoded line, or replacement text that expansion put
// there), then, taken with the fast paths, the line's undecoded bytes. The raw
// scans read the bytes and leave them where the tokenizer must decide; anything
// else decodes them first (materialize). The cursor also holds the expansion
// guard and keeps its progress bookkeeping: which text is still source text, so
// that every token read from it starts a new run of expansions.
#ifndef JMOLD_ENGINE_TCSOURCECURSOR_H
#define JMOLD_ENGINE_TCSOURCECURSOR_H

#include <cstddef>
#include <cstdint>

#include "engine/TCbyteRules.h"
#include "engine/TCexpansionGuard.h"
#include "text/TCobjText.h"
#include "text/TCstring.h"

class TCsourceCursor {
 public:
  // Reads input (borrowed).
  explicit TCsourceCursor(TCobjText* input) : input_(input) {}

  TCobjText* input() const { return input_; }
  // The guard against runaway expansions; every token read from source text
  // restarts its run.
  TCexpansionGuard& guard() { return guard_; }
  const TCexpansionGuard& guard() const { return guard_; }
  // The number of lines taken: the 1-based number of the line being read.
  int lineNumber() const { return lineNumber_; }
  // With the fast paths on, lines are taken as bytes and read by the raw scans;
  // off, every line is decoded when taken and every token cut from codes.
  bool fastPaths() const { return fastPaths_; }
  void setFastPaths(bool on) { fastPaths_ = on; }
  // The syntax the text is read in; a run turns the modern one on (-j, #pragma
  // modern) and never off.
  TCbyteRules::Syntax syntax() const { return syntax_; }
  bool modern() const { return syntax_ == TCbyteRules::kModern; }
  void setSyntax(TCbyteRules::Syntax s) { syntax_ = s; }

  // The codes in front of the raw bytes. Expansion puts its replacement in front
  // of them.
  TCstring& codes() { return codes_; }
  const TCstring& codes() const { return codes_; }
  // The undecoded bytes of the line, after the codes: [raw(), rawEnd()). The byte
  // at rawEnd() is the 0 that ends every line an input text hands out, and the
  // bytes after it are readable (TCobjText::kReadSlack).
  bool hasRaw() const { return raw_ != rawEnd_; }
  const unsigned char* raw() const { return raw_; }
  const unsigned char* rawEnd() const { return rawEnd_; }
  // Whether nothing of the line is left.
  bool usedUp() const { return codes_.length() == 0 && !hasRaw(); }
  // The raw bytes go on at p; none are left when p is their end.
  void moveRaw(const unsigned char* p) {
    raw_ = p;
    if (raw_ == rawEnd_) raw_ = rawEnd_ = nullptr;
  }
  // The raw bytes before p were read as tokens, every one starting in source
  // text: the run of expansions starts afresh if there were any.
  void passRaw(const unsigned char* p) {
    if (p != raw_) guard_.restart();
    moveRaw(p);
  }
  void dropRaw() { raw_ = rawEnd_ = nullptr; }
  // The raw bytes go on at p, up to their end; p may be the end (a scan that
  // goes on at once).
  void setRaw(const unsigned char* p) { raw_ = p; }
  // The code the raw bytes from p decode to first (p before rawEnd()), -1 when a
  // byte decoding drops comes first (the codes around it would meet).
  int rawCodeAt(const unsigned char* p) const {
    unsigned char b = p[0];
    int bytes = TCstring::charBytes(reinterpret_cast<const char*>(p));
    if (bytes == 0) return -1;
    if (bytes == 1 || p + 1 == rawEnd_) return b;
    return b << 8 | p[1];
  }
  int rawFrontCode() const { return rawCodeAt(raw_); }
  // The first code after the codes in front: of the raw bytes (-1 as rawCodeAt),
  // or the line end.
  int codeAfterCodes() const { return hasRaw() ? rawFrontCode() : '\n'; }
  // Decodes the raw bytes onto the end of the codes.
  void materialize();

  // Takes the next source line once this one is used up: as bytes with raw, else
  // decoded into the codes. The line counter goes up and, a new source line being
  // progress, the run of expansions starts afresh. false at the end of the input,
  // and once the guard stops on a failed write.
  bool takeLine(bool raw) {
    if (guard_.writeFailed()) return false;
    return raw ? takeRawLine() : takeDecodedLine();
  }
  bool takeLine() { return takeLine(fastPaths_); }

  // The progress guard's bookkeeping. Text no longer than the source line was when
  // last seen is source text: a token that starts in it ends any run of
  // expansions. atSource() says it for the front of the codes before a token is
  // read; settle() then restarts the run when it did and follows the line as it
  // shrinks.
  bool atSource() const { return codes_.length() <= srcLen_; }
  void settle(bool fromSource) {
    if (fromSource) guard_.restart();
    if (codes_.length() < srcLen_) srcLen_ = codes_.length();
  }
  // Drops n codes read as tokens the last of which starts at last, with the
  // bookkeeping of reading them one by one: the line only shrinks meanwhile, so
  // the run ends exactly when the last token starts within the source text.
  void dropTokens(uint32_t n, uint32_t last) {
    if (codes_.length() - last <= srcLen_) guard_.restart();
    codes_.dropFront(n);
    if (codes_.length() < srcLen_) srcLen_ = codes_.length();
  }

  // Drops n codes read as one piece of text (the body of a modern block comment,
  // which is not cut into tokens): the run of expansions starts afresh when any
  // of them is source text, as when a token starts in it.
  void dropText(uint32_t n) {
    uint32_t front = codes_.length() > srcLen_ ? codes_.length() - srcLen_ : 0;
    if (n > front) guard_.restart();
    codes_.dropFront(n);
    if (codes_.length() < srcLen_) srcLen_ = codes_.length();
  }
  // The source lines the last literal read went over: the lines taken inside it,
  // whose ends are the last line feeds of its token.
  int literalLines() const { return literalLines_; }
  void setLiteralLines(int n) { literalLines_ = n; }

  // Whether the last token read is the marker of a new source line.
  bool marker() const { return marker_; }
  void setMarker(bool on) { marker_ = on; }

 private:
  bool takeRawLine() {
    const char* text;
    size_t bytes;
    if (!input_->takeFirstLine(&text, &bytes)) return false;
    raw_ = reinterpret_cast<const unsigned char*>(text);  // valid until the next line
    rawEnd_ = raw_ + bytes;
    ++lineNumber_;
    srcLen_ = 0;  // no codes in front: only the raw bytes, source text all
    guard_.restart();
    return true;
  }
  bool takeDecodedLine();

  TCobjText* input_;
  TCexpansionGuard guard_;
  TCstring codes_;
  const unsigned char* raw_ = nullptr;
  const unsigned char* rawEnd_ = nullptr;
  int lineNumber_ = 0;
  // The codes of the front that are source text: while there are raw bytes,
  // only the codes in front of them count (none of those are), and decoding the
  // bytes adds their codes.
  uint32_t srcLen_ = 0;
  int literalLines_ = 0;
  bool marker_ = false;
  bool fastPaths_ = true;
  TCbyteRules::Syntax syntax_ = TCbyteRules::kClassic;
};

#endif  // JMOLD_ENGINE_TCSOURCECURSOR_H
