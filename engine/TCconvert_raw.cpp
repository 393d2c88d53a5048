// engine/TCconvert_raw.cpp: the raw path of the tokenizer. A source line taken with
// the fast paths on stays bytes, and what the token loop would only pass on or
// drop is read here as bytes: plain text and literals that close on their line go
// to the output as they were read, comment text and inactive sections are passed
// over, and names of definitions are expanded in place where nothing can tell the
// difference. Each scan is an early exit of the tokenizer: it stops before
// anything the tokenizer must decide and leaves the bytes there.
#include "engine/TCconvert.h"

#include <cassert>
#include <cstring>

#include "engine/TCbyteRules.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"

namespace {

using R = TCbyteRules;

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

constexpr R::SyntaxActions kRaw = R::syntaxActionsOf(rawRow());

// Bytes that decoding drops: the codes around one meet, so a name or a "/" or "*"
// before one is left to the tokenizer.
bool isDropped(unsigned char b) { return TCstring::isDroppedByte(b); }

// After the "$" bytes from p: a line ends in a 0, so no bound is needed.
const unsigned char* dollarsEnd(const unsigned char* p) {
  while (*p == '$') ++p;
  return p;
}

// Where the plain-text scan of the modern syntax that began at from goes on at p,
// a byte it stops at: after the "$" bytes there when they go on a run of digits
// (a name or a run of double-byte characters takes them itself); at p itself,
// which stops it; or at the digit before p when what follows it is a byte that
// decoding drops, whose codes may still join the run (the digit is then left to
// the tokenizer, which decodes them). A digit is never a trail byte, and a run
// begun before the scan would have been cut with the "$" by the tokenizer.
const unsigned char* modernStop(const unsigned char* from, const unsigned char* p) {
  if (p == from || p[-1] < '0' || p[-1] > '9') return p;
  const unsigned char* next = dollarsEnd(p);
  if (isDropped(*next)) return p - 1;
  return next;
}

// What skipping raw bytes (comment text, inactive sections) does at a byte. Only
// "/", "*", quotes and, in an inactive section, "#" can change what comes next; all
// lie below 0x40, so none is ever a trail byte. A lead byte takes the next byte
// whatever it is, as decoding does. In a block comment of the modern syntax only
// "*" can: nothing else inside it means anything.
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

constexpr R::Row modernCommentRow() {
  R::Row r{};
  r.fill(kSkipOne);
  r[R::kLead] = kSkipLead;
  r[R::kDropped] = kSkipStop;
  r[R::kStar] = kSkipStar;
  return r;
}

// The classic table; the modern ones for inactive sections and block comments.
constexpr R::Actions kSkip = R::actionsOf(skipRow());
constexpr R::Actions kSkipModern = R::actionsOf(skipRow(), R::kModern);
constexpr R::Actions kSkipModernComment = R::actionsOf(modernCommentRow(), R::kModern);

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
// end when the line is used up. depth as in skipRaw; S the syntax read, kTable
// its table for what is skipped (by its address: a pointer held in a register
// would cost the four-byte step an instruction).
template <R::Syntax S, const R::Actions& kTable>
const unsigned char* skipBytes(const unsigned char* p, const unsigned char* end, uint32_t* depth) {
  const unsigned char (&at)[256] = kTable.at;
  if (*p == ' ') p = skipBlanks(p);
  while (p < end) {
    // Most bytes are passed over: four at a time where four are left.
    while (end - p >= 4 && !(at[p[0]] | at[p[1]] | at[p[2]] | at[p[3]])) p += 4;
    while (p < end && at[*p] == kSkipOne) ++p;
    if (p == end) break;
    const unsigned char* next = p + 1;
    switch (at[*p]) {
      case kSkipOne:
        break;
      case kSkipLead:
        // Text in Japanese is runs of double-byte characters: the run is passed
        // here, each lead byte taking the byte after it.
        if (next < end) ++next;
        while (end - next >= 2 && at[*next] == kSkipLead) next += 2;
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
        size_t n = R::literalBytes<S>(p, end);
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

// Reads the token at the front of the raw bytes without decoding the line: ASCII
// tokens and literals that close on the line, when no byte decoding drops follows
// them. false when the line must be decoded to cut the token (the raw bytes are
// then untouched) and when a line comment ends the line (they are then used up).
bool TCconvert::scanRaw(Scan* scanned) {
  const unsigned char* p = src_.raw();
  const unsigned char* end = src_.rawEnd();
  unsigned char b = *p;
  if (b >= 0x80) return false;
  const unsigned char* q = p + 1;
  R::Comment comment = b == '/' && q < end ? R::commentAfterSlash(*q) : R::kNoComment;
  if (comment == R::kLineComment) {
    src_.dropRaw();
    return false;
  }
  if (comment == R::kBlockComment) {
    src_.moveRaw(q + 1);
    *scanned = Scan::CommentOpen;
    return true;
  }
  q = R::asciiTokenEnd(p, end, src_.syntax());
  if (!q || (q < end && isDropped(*q))) return false;
  if (q == p + 1) {
    token_.append(uint32_t(b));  // most often "#" or a symbol
  } else {
    token_.append(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
  }
  src_.moveRaw(q);
  *scanned = Scan::Token;
  return true;
}

// Drops raw source bytes whose tokens would be read and dropped one by one: the
// text of a comment (depth non-null: the comments open, which "/*" and "*/"
// change; it stops when the last one closes), or of an inactive section (depth
// null: it stops before a "#" or a comment). It stops too before a literal that
// does not close on the line and before a byte decoding would drop, which joins
// the codes around it; the tokenizer goes on from there. Lines used up on the way
// are left behind for the next.
template <R::Syntax S>
void TCconvert::skipRaw(uint32_t* depth) {
  for (;;) {
    const unsigned char* from = src_.raw();
    const unsigned char* end = src_.rawEnd();
    const unsigned char* p = S == R::kClassic ? skipBytes<S, kSkip>(from, end, depth)
                             : depth          ? skipBytes<S, kSkipModernComment>(from, end, depth)
                                              : skipBytes<S, kSkipModern>(from, end, depth);
    // Every token here started in source text.
    if (p != src_.rawEnd() || (depth && *depth == 0)) {
      src_.passRaw(p);
      return;
    }
    // The line is used up with the comment or section still open: the next one
    // is taken here, as the callers would (the marker of a line in an inactive
    // section noted, that of a line in a comment dropped). Taking it restarts the
    // run of expansions.
    if (!src_.takeLine(true)) {
      endRaw(p != from);
      return;
    }
    if (!depth) src_.setMarker(true);
  }
}

// How the plain-text scan of raw bytes stopped.
enum class TCconvert::RawStop {
  UsedUp,       // at the end of the line
  LineComment,  // at a "//", which ends the line
  Token,        // before a token the token loop must read
  Name,         // before a defined name (its definition in the scan)
};

// Where the scan of one line stands, and what it needs to know of the tables.
struct TCconvert::RawScan {
  const unsigned char* p;
  const unsigned char* end;
  const unsigned char* next = nullptr;  // after the name it stopped at
  Definition name;
  bool lookUp;  // whether any name can be defined
  bool enums;   // whether any enum constant can be
};

// The raw-byte form of emitPlainText: plain source text and literals that close on
// their line go to the output as the bytes they were read as, which is what
// decoding and encoding them again would give, since the scan stops at every byte
// that decoding drops. A line comment ends the line here as in the tokenizer.
template <R::Syntax S>
void TCconvert::emitRawPlainText(Definition* stop) {
  RawScan scan;
  for (;;) {
    // Most sources have no enum constants, which then need no look-up; a
    // directive read here may change the tables.
    scan.lookUp = !macros_->empty() || !enums_->empty();
    scan.enums = !enums_->empty();
    scan.p = src_.raw();
    scan.end = src_.rawEnd();
    RawStop stopped;
    while ((stopped = scanRawPlain<S>(&scan)) == RawStop::Name && rawName<S>(&scan)) {
    }
    if (stopped == RawStop::Token && R::kindOf(*scan.p, S) == R::kMarker && rawRename(scan.p)) continue;
    if (stopped == RawStop::Token && *scan.p == '#' && rawHash(scan.p)) {
      assert(src_.syntax() == S && "no directive read from the bytes changes the syntax");
      // The scan goes on after the directive, in an active section, while there
      // are bytes; else the token loop takes the next line.
      if (!(cond_.word & CondActive) || !src_.hasRaw()) return;
      continue;
    }
    if (stopped == RawStop::Name) *stop = scan.name;
    if (!endRawLine(stopped == RawStop::UsedUp || stopped == RawStop::LineComment, scan.p)) return;
  }
}

// Scans plain text from scan->p to the first stop, leaving scan->p there. A taken
// line ends in a 0 byte, which no plain run or name goes on over, and the bytes
// after it are readable: the loops need no bound.
template <R::Syntax S>
JMOLD_STEP TCconvert::RawStop TCconvert::scanRawPlain(RawScan* scan) const {
  const unsigned char* p = scan->p;
  const unsigned char* end = scan->end;
  // The table of the syntax, by its address: a pointer held in a register would
  // cost the four-byte step an instruction.
  constexpr const R::Actions& kAt = kRaw[S];
  auto stopAt = [&](RawStop stop) {
    scan->p = p;
    return stop;
  };
  if (*p == ' ') p = skipBlanks(p);
  while (p < end) {
    // The common case, four bytes at a time: a step that would reach past the
    // line holds the 0 that stops it.
    while (!(kAt.at[p[0]] | kAt.at[p[1]] | kAt.at[p[2]] | kAt.at[p[3]])) p += 4;
    while (kAt.at[*p] == kRawPlain) ++p;
    if (p == end) break;
    const unsigned char* next = p + 1;
    switch (kAt.at[*p]) {
      case kRawStop:
        if (S == R::kClassic) return stopAt(RawStop::Token);
        next = modernStop(scan->p, p);
        if (next == p) return stopAt(RawStop::Token);
        if (next < p) {
          p = next;
          return stopAt(RawStop::Token);
        }
        break;
      case kRawPlain:
        break;
      case kRawLead:
        if (next < end) ++next;
        if (S == R::kModern) {
          // A run of double-byte characters takes the "$" after it; before a
          // byte decoding drops, the character is left to the tokenizer with
          // what decoding joins to it.
          next = dollarsEnd(next);
          if (isDropped(*next)) return stopAt(RawStop::Token);
        }
        break;
      case kRawIdent: {
        next = R::nameEnd(p, S);
        const char* name = reinterpret_cast<const char*>(p);
        size_t n = static_cast<size_t>(next - p);
        if (isDropped(*next) || (n == 4 && std::memcmp(name, "enum", 4) == 0)) return stopAt(RawStop::Token);
        if (!scan->lookUp) break;
        Definition d = definitionOfAscii(name, n, scan->enums);
        if (!d.entry) break;
        scan->next = next;
        scan->name = d;
        return stopAt(RawStop::Name);
      }
      case kRawQuote: {
        size_t n = R::literalBytes<S>(p, end);
        if (n == 0) return stopAt(RawStop::Token);
        next = p + n;
        break;
      }
      case kRawSlash: {
        R::Comment comment = next < end ? R::commentAfterSlash(*next) : R::kNoComment;
        if (comment == R::kLineComment) return stopAt(RawStop::LineComment);
        if (comment != R::kNoComment || (next < end && isDropped(*next))) return stopAt(RawStop::Token);
        break;
      }
      case kRawStar:
        if (next < end && isDropped(*next)) return stopAt(RawStop::Token);
        if (next < end && R::closesComment('*', *next)) ++next;  // the "*/" token
        break;
    }
    p = next;
  }
  return stopAt(RawStop::UsedUp);
}

// The name step: the defined name the scan stopped at is expanded in place when
// it can be, and the scan goes on behind it (true). A name without parameters may
// go out as its known bytes; a call, from its second one on (as its plan is
// made), is expanded here when it is closed. The name is a source token: what was
// read before it goes out, and the run of expansions starts afresh, as reading
// the name would do.
template <R::Syntax S>
JMOLD_STEP bool TCconvert::rawName(RawScan* scan) {
  const TCdefEntry* e = scan->name.entry;
  bool plainName = scan->name.isEnum || !e->hasParams();
  if (!plainName && !e->expandedBefore() && !e->used()) return false;
  emitRawBytes(scan->p);
  src_.setRaw(scan->p);
  guard().restart();
  if (plainName) {
    int next = scan->next < scan->end ? src_.rawCodeAt(scan->next) : '\n';
    if (!emitPlainExpansion(e, next, false)) return false;
    src_.setRaw(scan->next);
  } else if (!emitClosedCall<S>(e, scan->next)) {
    return false;
  }
  scan->p = src_.raw();  // a call moves the bytes on behind itself
  return true;
}

// The "#" the scan stopped at begins a directive read straight from the bytes,
// as the token loop reads it after the "#" token (rawDirective): true when it
// was. Else nothing changes, and the loop reads the "#".
bool TCconvert::rawHash(const unsigned char* hash) {
  const unsigned char* from = src_.raw();
  size_t size = out_.size();
  int line = out_.pendingLine();
  bool marker = src_.marker();
  // The text before it goes out first: a #define takes the next line.
  emitRawBytes(hash);
  src_.setRaw(hash + 1);
  src_.setMarker(false);
  if (rawDirective()) return true;
  out_.giveBack(size, line);
  src_.setRaw(from);
  src_.setMarker(marker);
  return false;
}

// The line-end step, when the scan stopped at p: the text before p goes out, and
// a line used up (usedUp) is ended through the sink as the token loop ends it at
// the marker, and the next one taken. true when the scan goes on in that line;
// false when it stops here, before what the token loop must read, or at the end
// of the input (where the loop finds none either and ends the output).
JMOLD_STEP bool TCconvert::endRawLine(bool usedUp, const unsigned char* p) {
  const unsigned char* from = src_.raw();
  // Every token here started in source text; a line taken restarts the run too.
  if (p != from && !usedUp) guard().restart();
  if (usedUp && out_.size() == 0) {
    // The output line is these bytes alone: they go to the output as they are,
    // ended with their tag line before the next line is taken (the line number
    // is the same either way). Should there be none, the end of the output is
    // then written already.
    out_.wholeLine(reinterpret_cast<const char*>(from), static_cast<size_t>(p - from));
    // A line taken replaces the bytes used up; at the end there are none.
    if (!src_.takeLine(true)) {
      endRaw(p != from);
      out_.setEndWritten();
      return false;
    }
    src_.setMarker(true);
    return true;
  }
  emitRawBytes(p);
  if (!usedUp) {
    src_.moveRaw(p);
    return false;
  }
  if (!src_.takeLine(true)) {
    endRaw(p != from);
    return false;
  }
  src_.setMarker(true);
  out_.endLine(Break::Marker);
  return true;
}

template void TCconvert::emitRawPlainText<R::kClassic>(Definition*);
template void TCconvert::emitRawPlainText<R::kModern>(Definition*);
template void TCconvert::skipRaw<R::kClassic>(uint32_t*);
template void TCconvert::skipRaw<R::kModern>(uint32_t*);
