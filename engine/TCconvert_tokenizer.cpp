// engine/TCconvert_tokenizer.cpp: cuts the current line into tokens, takes the next
// source line when it is used up (announced by the "\n" marker) and removes
// comments. A block comment is skipped by tokenizing its body, so quotes inside it
// open literals and a nested "/*" needs its own "*/".
#include "engine/TCconvert.h"

#include <cstring>

#include "engine/TCbyteRules.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"

namespace {

using R = TCbyteRules;

// What the plain-text scan does at a code up to 0xFF.
enum PlainAction : unsigned char { kStop, kIdent, kSymbol, kSlash, kStar, kRun };

// In the token loop the scan stops before control codes, directives, markers and
// literals; in the arguments of a macro call, where names are not looked up and
// only parentheses, commas, literals and comments matter, before the first three
// and literals.
constexpr R::Row plainRow(bool inArguments) {
  R::Row r{};
  r.fill(kSymbol);
  for (R::Kind k : {R::kControl, R::kLineFeed, R::kBlank, R::kDigit, R::kKana}) r[k] = kRun;
  for (R::Kind k : {R::kUpper, R::kLower, R::kUnderscore}) r[k] = kIdent;
  r[R::kQuote] = kStop;
  r[R::kSlash] = kSlash;
  r[R::kStar] = kStar;
  if (inArguments) {
    for (R::Kind k : {R::kOpen, R::kClose, R::kComma}) r[k] = kStop;
  } else {
    for (R::Kind k : {R::kControl, R::kLineFeed, R::kHash, R::kMarker}) r[k] = kStop;
  }
  return r;
}

constexpr R::Actions kPlain[2] = {R::actionsOf(plainRow(false)), R::actionsOf(plainRow(true))};

// What the raw-byte scan does at a byte of undecoded Shift-JIS source text.
enum RawAction : unsigned char {
  kRawPlain,    // one byte that is a token of its own or part of a run
  kRawStop,     // control codes, #, $, @, and bytes decoding drops: the tokenizer decides
  kRawIdent,    // starts a name, which may have to be expanded
  kRawLead,     // lead byte of a double-byte character
  kRawQuote,    // opens a literal
  kRawSlash,
  kRawStar,
};

constexpr R::Row rawRow() {
  R::Row r{};
  r.fill(kRawPlain);
  for (R::Kind k : {R::kControl, R::kLineFeed, R::kHash, R::kMarker, R::kDropped}) r[k] = kRawStop;
  for (R::Kind k : {R::kUpper, R::kLower, R::kUnderscore}) r[k] = kRawIdent;
  r[R::kLead] = kRawLead;
  r[R::kQuote] = kRawQuote;
  r[R::kSlash] = kRawSlash;
  r[R::kStar] = kRawStar;
  return r;
}

constexpr R::Actions kRaw = R::actionsOf(rawRow());

// Bytes that decoding drops: the codes around one meet, so a name or a "/" or "*"
// before one is left to the tokenizer.
bool isDropped(unsigned char b) { return TCstring::isDroppedByte(b); }

// What skipping raw bytes (comment text, inactive sections) does at a byte. Only
// "/", "*", quotes and, in an inactive section, "#" can change what comes next; all
// lie below 0x40, so none is ever a trail byte. A lead byte takes the next byte
// whatever it is, as decoding does.
enum SkipAction : unsigned char { kSkipOne, kSkipLead, kSkipStop, kSkipSlash, kSkipStar, kSkipQuote, kSkipHash };

constexpr R::Row skipRow() {
  R::Row r{};
  r.fill(kSkipOne);
  r[R::kLead] = kSkipLead;
  r[R::kDropped] = kSkipStop;
  r[R::kSlash] = kSkipSlash;
  r[R::kStar] = kSkipStar;
  r[R::kQuote] = kSkipQuote;
  r[R::kHash] = kSkipHash;
  return r;
}

constexpr R::Actions kSkip = R::actionsOf(skipRow());

// The first byte from p, in a taken line, that is not a blank: eight bytes a step,
// which the line's ending 0 and the readable bytes after it allow. Most lines
// begin with their indentation, which is then passed in a step or two.
const unsigned char* skipBlanks(const unsigned char* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (;;) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    uint64_t others = word ^ 0x2020202020202020u;
    if (others) return p + (__builtin_ctzll(others) >> 3);
    p += 8;
  }
#else
  while (*p == ' ') ++p;
  return p;
#endif
}

// The bytes of one line from p that skipRaw drops (see there): where it stops,
// end when the line is used up. depth as in skipRaw.
const unsigned char* skipBytes(const unsigned char* p, const unsigned char* end, uint32_t* depth) {
  if (*p == ' ') p = skipBlanks(p);
  while (p < end) {
    // Most bytes are passed over: four at a time where four are left.
    while (end - p >= 4 && !(kSkip.at[p[0]] | kSkip.at[p[1]] | kSkip.at[p[2]] | kSkip.at[p[3]])) p += 4;
    while (p < end && kSkip.at[*p] == kSkipOne) ++p;
    if (p == end) break;
    const unsigned char* next = p + 1;
    switch (kSkip.at[*p]) {
      case kSkipOne:
        break;
      case kSkipLead:
        // Text in Japanese is runs of double-byte characters: the run is passed
        // here, each lead byte taking the byte after it.
        if (next < end) ++next;
        while (end - next >= 2 && kSkip.at[*next] == kSkipLead) next += 2;
        break;
      case kSkipStop:
        return p;
      case kSkipHash:
        if (!depth) return p;
        break;
      case kSkipSlash:
        if (next == end) break;
        if (R::commentAfterSlash(*next) == R::kLineComment) return end;  // inside a block comment too
        if (R::commentAfterSlash(*next) == R::kBlockComment) {
          if (!depth) return p;
          ++*depth;
          ++next;
        } else if (isDropped(*next)) {
          return p;
        }
        break;
      case kSkipStar:
        if (next == end) break;
        if (R::closesComment(*p, *next)) {
          ++next;  // the "*/" token
          if (depth && --*depth == 0) return next;
        } else if (isDropped(*next)) {
          return p;
        }
        break;
      case kSkipQuote: {
        size_t n = R::literalBytes(p, end);
        if (n == 0) return p;
        next = p + n;
        break;
      }
    }
    p = next;
  }
  return p;
}

}  // namespace

bool TCconvert::takeDecodedLine() {
  const char* text;
  size_t bytes;
  if (!input_->takeFirstLine(&text, &bytes)) return false;
  line_.assign(text, bytes);
  ++lineNumber_;
  // A new source line: expansions from here on make progress again.
  srcLen_ = line_.length();
  resetRun();
  return true;
}

// Decodes the raw bytes onto the end of the line. Raw bytes are untouched source
// text: while there are any, the guard's source length counts only the codes in
// front of them (none are source text), so they add their own codes to it.
void TCconvert::materialize() {
  if (!hasRawBytes()) return;
  uint32_t before = line_.length();
  line_.append(reinterpret_cast<const char*>(raw_), static_cast<size_t>(rawEnd_ - raw_));
  raw_ = rawEnd_ = nullptr;
  srcLen_ += line_.length() - before;
}

// The first code the raw bytes decode to, or -1 when a byte decoding drops comes
// first (the codes around it would meet).
int TCconvert::rawCodeAt(const unsigned char* p) const {
  unsigned char b = p[0];
  int bytes = TCstring::charBytes(reinterpret_cast<const char*>(p));
  if (bytes == 0) return -1;
  if (bytes == 1 || p + 1 == rawEnd_) return b;
  return b << 8 | p[1];
}

// Whether a token that starts with code c and reaches the end of the codes in
// front of the raw bytes would go on into them.
bool TCconvert::tokenGoesOn(uint32_t c) const { return R::joins(c, rawFrontCode()); }

// Whether the token at the front of the line may take codes from the raw bytes
// behind it; then they are decoded first, and the token is cut as always.
bool TCconvert::mayJoinRaw() const {
  const char16_t* p = line_.data();
  uint32_t length = line_.length(), c = p[0];
  // A literal must close in front of the raw bytes, its escapes too.
  if (c == '"' || c == '\'') return !R::literalClose(p + 1, p + length, c, false);
  if (c == '/' || c == '*') return length == 1 && tokenGoesOn(c);
  // A name or a run reaches the end only when the last code could belong to it.
  if (!R::goesOn(c, p[length - 1])) return false;
  return R::tokenEnd(p, 0, length) == length && tokenGoesOn(c);
}

// Reads the token at the front of the raw bytes without decoding the line: ASCII
// tokens and literals that close on the line, when no byte decoding drops follows
// them. false when the line must be decoded to cut the token (the raw bytes are
// then untouched) and when a line comment ends the line (they are then used up).
bool TCconvert::scanRaw(Scan* scanned) {
  const unsigned char* p = raw_;
  const unsigned char* end = rawEnd_;
  unsigned char b = *p;
  if (b >= 0x80) return false;
  const unsigned char* q = p + 1;
  R::Comment comment = b == '/' && q < end ? R::commentAfterSlash(*q) : R::kNoComment;
  if (comment == R::kLineComment) {
    raw_ = rawEnd_ = nullptr;
    return false;
  }
  if (comment == R::kBlockComment) {
    raw_ = q + 1;
    if (raw_ == end) raw_ = rawEnd_ = nullptr;
    *scanned = Scan::CommentOpen;
    return true;
  }
  if (b == '"' || b == '\'') {
    size_t n = R::literalBytes(p, end);
    if (n == 0) return false;
    q = p + n;
  } else if (q < end && R::closesComment(b, *q)) {
    ++q;  // the "*/" token
  } else {
    // An ASCII token: no byte from 0x80 on goes on it.
    q = p + R::tokenEnd(p, 0, static_cast<size_t>(end - p));
  }
  if (q < end && isDropped(*q)) return false;
  token_.append(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
  raw_ = q;
  if (raw_ == end) raw_ = rawEnd_ = nullptr;
  *scanned = Scan::Token;
  return true;
}

const TCstring& TCconvert::nextToken() {
  // Text no longer than the source line was when last seen is source text, so the
  // token read now ends any run of expansions. The end of the input is no
  // progress: a call whose arguments run to the end would otherwise start a fresh
  // run on every expansion and never stop.
  bool inSource = line_.length() <= srcLen_;
  Scan s;
  while ((s = scan()) == Scan::CommentOpen) skipComment();
  if (inSource && s != Scan::End) resetRun();
  if (line_.length() < srcLen_) srcLen_ = line_.length();
  return token_;
}

// Reads tokens until the "*/" that closes the comment just opened, counting the
// comments opened inside it; markers of the lines taken meanwhile are dropped.
// Each token read here counts for the expansion guard like any other.
void TCconvert::skipComment() {
  uint32_t depth = 1;
  while (depth > 0) {
    if (fastPaths_) {
      for (;;) {
        if (line_.length() == 0 && hasRawBytes()) skipRaw(&depth);
        if (depth == 0 || line_.length() != 0 || hasRawBytes()) break;
        // The line is used up inside the comment: the next one is taken, and
        // its marker dropped, without cutting the marker token.
        if (!takeLine(true)) {
          token_.dropFront(token_.length());
          return;
        }
      }
      if (depth == 0) break;
      skipCommentText();
    }
    bool inSource = line_.length() <= srcLen_;
    Scan s = scan();
    if (s == Scan::End) break;
    if (inSource) resetRun();
    if (line_.length() < srcLen_) srcLen_ = line_.length();
    if (s == Scan::CommentOpen) {
      ++depth;
    } else if (token_.is("*/")) {
      --depth;
    }
  }
  token_.dropFront(token_.length());
}

// Drops raw source bytes whose tokens would be read and dropped one by one: the
// text of a comment (depth non-null: the comments open, which "/*" and "*/"
// change; it stops when the last one closes), or of an inactive section (depth
// null: it stops before a "#" or a comment). It stops too before a literal that
// does not close on the line and before a byte decoding would drop, which joins
// the codes around it; the tokenizer goes on from there. Lines used up on the way
// are left behind for the next.
void TCconvert::skipRaw(uint32_t* depth) {
  for (;;) {
    const unsigned char* p = skipBytes(raw_, rawEnd_, depth);
    if (p != raw_) resetRun();  // every token here started in source text
    raw_ = p;
    if (raw_ != rawEnd_) return;
    raw_ = rawEnd_ = nullptr;
    if (depth && *depth == 0) return;
    // The line is used up with the comment or section still open: the next one
    // is taken here, as the callers would (the marker of a line in an inactive
    // section noted, that of a line in a comment dropped).
    if (!takeLine(true)) return;
    if (!depth) marker_ = true;
  }
}

// Drops, in one step, the source text of a comment up to the next code that can
// open or close a comment or a literal: the tokens before it would be read and
// dropped one by one, every one starting in source text.
void TCconvert::skipCommentText() {
  materialize();
  if (line_.length() == 0 || line_.length() > srcLen_) return;
  const char16_t* p = line_.data();
  uint32_t n = 0, length = line_.length();
  while (n < length && p[n] != '*' && p[n] != '/' && p[n] != '"' && p[n] != '\'') ++n;
  if (n == 0) return;
  resetRun();
  line_.dropFront(n);
  srcLen_ = line_.length();
}

TCconvert::Scan TCconvert::scan() {
  token_.dropFront(token_.length());
  marker_ = false;
  for (;;) {
    if (line_.length() == 0) {
      if (hasRawBytes()) {
        Scan s;
        if (scanRaw(&s)) return s;
        materialize();
        continue;
      }
      if (!takeLine(fastPaths_)) return Scan::End;
      token_.append(uint32_t('\n'));
      marker_ = true;
      return Scan::Token;
    }
    if (hasRawBytes() && mayJoinRaw()) materialize();
    uint32_t c = line_.at(0), next = line_.at(1);
    R::Comment comment = c == '/' ? R::commentAfterSlash(next) : R::kNoComment;
    if (comment == R::kLineComment) {
      // The comment runs to the end of the line, raw bytes behind the codes too.
      line_.dropFront(line_.length());
      raw_ = rawEnd_ = nullptr;
      continue;
    }
    if (comment == R::kBlockComment) {
      line_.dropFront(2);
      return Scan::CommentOpen;
    }
    if (R::closesComment(c, next)) {
      line_.dropFront(2);
      token_.append("*/");
      return Scan::Token;
    }
    if (c == '"' || c == '\'') {
      readLiteral();
      return Scan::Token;
    }
    uint32_t n = static_cast<uint32_t>(R::tokenEnd(line_.data(), 0, line_.length()));
    token_.appendSlice(line_, 0, n);
    line_.dropFront(n);
    return Scan::Token;
  }
}

// From the opening quote to the next unescaped quote of the same kind, over line
// ends if need be (each taken line adds a line feed but no marker). Only a
// backslash before a quote escapes: "C:\\" does not close.
void TCconvert::readLiteral() {
  uint32_t quote = line_.at(0);
  uint32_t from = 1;  // where the closing quote may be: after the opening one, then
                      // anywhere on each line taken
  for (;;) {
    const char16_t* p = line_.data();
    const char16_t* close = R::literalClose(p + from, p + line_.length(), quote, false);
    if (close) {
      uint32_t n = static_cast<uint32_t>(close - p);
      token_.appendSlice(line_, 0, n);
      line_.dropFront(n);
      return;
    }
    token_.appendSlice(line_, 0, line_.length());
    line_.dropFront(line_.length());
    if (!takeLine(false)) return;
    token_.append(uint32_t('\n'));
    from = 0;
  }
}

// Measures the plain text at the front of the current line: tokens the caller
// would only pass on, which the tokenizer would cut exactly as scanned here. For
// the loop that is blanks, digits, wide and kana runs, symbols and names of no
// macro or constant; it stops before a comment, a literal, a directive, a marker,
// a control code, "enum" or a name to expand. Returns the codes measured and sets
// *last to where the last of those tokens starts.
uint32_t TCconvert::scanPlain(bool inArguments, uint32_t* last, Definition* stop) const {
  const unsigned char* action = kPlain[inArguments ? 1 : 0].at;
  const char16_t* p = line_.data();
  uint32_t length = line_.length(), i = 0;
  bool lookUp = !inArguments && (macros_->count() != 0 || enums_->count() != 0);
  bool straddles = hasRawBytes();
  *last = 0;
  while (i < length) {
    uint32_t c = p[i];
    uint32_t end = i + 1;
    if (c > 0xFF) {
      end = static_cast<uint32_t>(R::tokenEnd(p, i, length));
    } else {
      switch (action[c]) {
        case kStop:
          return i;
        case kIdent: {
          end = static_cast<uint32_t>(R::tokenEnd(p, i, length));
          if (end == length && straddles && tokenGoesOn(c)) return i;
          if (inArguments) break;
          std::u16string_view name(p + i, end - i);
          if (name == u"enum") return i;
          if (lookUp) {
            Definition d = definitionOf(name);
            if (d.entry) {
              if (stop) *stop = d;
              return i;
            }
          }
          break;
        }
        case kSlash:
          if (end < length && R::opensComment(c, p[end])) return i;
          break;
        case kStar:
          if (end < length && R::closesComment(c, p[end])) ++end;  // the "*/" token
          break;
        case kRun:
          end = static_cast<uint32_t>(R::tokenEnd(p, i, length));
          break;
        default:
          break;
      }
    }
    // A token that may go on into the raw bytes is left to the tokenizer.
    if (end == length && straddles && tokenGoesOn(c)) return i;
    *last = i;
    i = end;
  }
  return i;
}

// Drops n measured codes with the guard bookkeeping of reading their tokens one by
// one: the line only shrinks meanwhile, so the run of expansions ends exactly when
// the last token starts within the source text.
void TCconvert::takePlain(uint32_t n, uint32_t last) {
  if (line_.length() - last <= srcLen_) resetRun();
  line_.dropFront(n);
  if (line_.length() < srcLen_) srcLen_ = line_.length();
}

TCconvert::Definition TCconvert::definitionOf(std::u16string_view name) const {
  Definition d;
  d.entry = enums_->entry(name);
  d.isEnum = d.entry != nullptr;
  if (!d.entry) d.entry = macros_->entry(name);
  return d;
}

// The raw-byte form of emitPlainText: plain source text and literals that close on
// their line go to the output as the bytes they were read as, which is what
// decoding and encoding them again would give, since the scan stops at every byte
// that decoding drops. A line comment ends the line here as in the tokenizer.
// A taken line ends in a 0 byte (at rawEnd_), which no plain run or name goes
// on over, and the bytes after it are readable: the loops need no bound.
void TCconvert::emitRawPlainText(Definition* stop) {
  // No directive is read here, so the tables stay as they are: most sources
  // have no enum constants, which then need no look-up.
  bool lookUp = macros_->count() != 0 || enums_->count() != 0;
  bool enums = enums_->count() != 0;
  for (;;) {
    const unsigned char* p = raw_;
    const unsigned char* end = rawEnd_;
    bool comment = false;
    if (*p == ' ') p = skipBlanks(p);
    while (p < end) {
      // The common case, four bytes at a time: the bytes after the line are
      // readable, and a step that would reach them holds the 0 that stops it.
      while (!(kRaw.at[p[0]] | kRaw.at[p[1]] | kRaw.at[p[2]] | kRaw.at[p[3]])) p += 4;
      while (kRaw.at[*p] == kRawPlain) ++p;
      if (p == end) break;
      unsigned char b = *p;
      const unsigned char* next = p + 1;
      switch (kRaw.at[b]) {
        case kRawStop:
          goto done;
        case kRawPlain:
          break;
        case kRawLead:
          if (next < end) ++next;
          break;
        case kRawIdent: {
          next = R::nameEnd(p);
          if (isDropped(*next)) goto done;
          const char* name = reinterpret_cast<const char*>(p);
          size_t n = static_cast<size_t>(next - p);
          if (n == 4 && std::memcmp(name, "enum", 4) == 0) goto done;
          if (!lookUp) break;
          Definition d = definitionOfAscii(name, n, enums);
          const TCdefEntry* e = d.entry;
          bool isEnum = d.isEnum;
          if (!e) break;
          // A name without parameters may go out as its known bytes; a call, from
          // its second one on (as its plan is made), is expanded here when it is
          // closed. The name is a source token: what was read before it goes out,
          // and the run of expansions starts afresh, as reading the name would do.
          bool plainName = isEnum || !e->hasParams();
          if (plainName || e->expansion || e->uses != 0) {
            emitRawBytes(p);
            raw_ = p;
            resetRun();
            if (plainName ? emitPlainExpansion(e, next < end ? rawCodeAt(next) : '\n', false)
                          : emitClosedCall(e, next)) {
              if (plainName) raw_ = next;  // a call moves the bytes on behind itself
              p = raw_;
              continue;
            }
          }
          stop->entry = e;
          stop->isEnum = isEnum;
          goto done;
        }
        case kRawQuote: {
          size_t n = R::literalBytes(p, end);
          if (n == 0) goto done;
          next = p + n;
          break;
        }
        case kRawSlash:
          if (next < end && isDropped(*next)) goto done;
          if (next < end && R::commentAfterSlash(*next) == R::kLineComment) {
            comment = true;
            goto done;
          }
          if (next < end && R::commentAfterSlash(*next) == R::kBlockComment) goto done;
          break;
        case kRawStar:
          if (next < end && isDropped(*next)) goto done;
          if (next < end && R::closesComment(b, *next)) ++next;  // the "*/" token
          break;
      }
      p = next;
    }
  done:
    bool usedUp = comment || p == end;
    if (usedUp && pending_.empty()) {
      // The output line is these bytes alone: they go to the output as they
      // are, ended with their tag line before the next line is taken (the line
      // number is the same either way). Should there be none, the end of the
      // output is then written already.
      if (p != raw_) resetRun();
      output_->appendLine(reinterpret_cast<const char*>(raw_), static_cast<size_t>(p - raw_));
      appendTagLine(lineNumber_);
      pendingLine_ = lineNumber_;
      raw_ = rawEnd_ = nullptr;
      if (!takeLine(true)) {
        endWritten_ = true;
        return;
      }
      marker_ = true;
      continue;
    }
    if (p != raw_) {
      emitRawBytes(p);
      resetRun();  // every token here started in source text
    }
    if (!usedUp) {
      raw_ = p;
      return;
    }
    raw_ = rawEnd_ = nullptr;
    // The line is used up: the next one is taken and the output line ended, as
    // the token loop does at the marker, and the scan goes on in the new line.
    // At the end of the input the loop finds none either and ends the output.
    if (!takeLine(true)) return;
    marker_ = true;
    emitLineBreak(Break::Marker);
  }
}
