// engine/TCconvert_tokenizer.cpp: the code path of the tokenizer. It cuts the codes
// of the current line into tokens, takes the next source line when the line is
// used up (announced by the "\n" marker) and removes comments; the raw path
// (TCconvert_raw.cpp) gives the same tokens from undecoded bytes where it can. A
// block comment of the classic syntax is skipped by tokenizing its body, so quotes
// inside it open literals and a nested "/*" needs its own "*/"; one of the modern
// syntax ends at the first "*/".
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

// By whether the scan is in arguments, then by the syntax.
constexpr R::SyntaxActions kPlain[2] = {R::syntaxActionsOf(plainRow(false)), R::syntaxActionsOf(plainRow(true))};

}  // namespace

bool TCconvert::mayJoinRaw() const {
  const char16_t* p = src_.codes().data();
  uint32_t length = src_.codes().length(), c = p[0];
  R::Syntax s = src_.syntax();
  if (c == '"' || c == '\'') {
    // A literal must close in front of the raw bytes, its escapes too, and one
    // that ends there may open a text block with a quote behind it.
    const char16_t* close = R::literalEnd(p, p + length, false, s);
    return !close || (close == p + length && tokenGoesOn(c));
  }
  if (c == '/' || c == '*') return length == 1 && tokenGoesOn(c);
  // A name or a run reaches the end only when the last code could belong to it.
  if (!R::goesOn(c, p[length - 1], s)) return false;
  return R::tokenEnd(p, 0, length, s) == length && tokenGoesOn(c);
}

const TCstring& TCconvert::nextToken() {
  // Text no longer than the source line was when last seen is source text, so the
  // token read now ends any run of expansions. The end of the input is no
  // progress: a call whose arguments run to the end would otherwise start a fresh
  // run on every expansion and never stop.
  bool fromSource = src_.atSource();
  Scan s;
  while ((s = scan()) == Scan::CommentOpen) {
    if (src_.modern()) {
      skipModernComment();
    } else {
      skipComment();
    }
  }
  src_.settle(fromSource && s != Scan::End);
  return token_;
}

// A block comment of the modern syntax ends at the first "*/": quotes, "//" and
// "/*" inside it are text. Its body is not cut into tokens; the guard sees it as
// read text (TCsourceCursor::dropText), and the lines taken meanwhile give no
// marker. Open at the end of the input, it ends there.
void TCconvert::skipModernComment() {
  int opened = src_.lineNumber();
  for (;;) {
    if (src_.codes().length() == 0 && src_.hasRaw()) {
      uint32_t depth = 1;
      skipRaw<R::kModern>(&depth);
      if (depth == 0) return;
    }
    // What the bytes left undecided (or codes in front of them) is read as codes.
    src_.materialize();
    const char16_t* p = src_.codes().data();
    uint32_t n = src_.codes().length(), i = 0;
    while (i + 1 < n && !R::closesComment(p[i], p[i + 1])) ++i;
    if (i + 1 < n) {
      src_.dropText(i + 2);
      return;
    }
    src_.dropText(n);
    if (!src_.takeLine()) {
      observe(TCobserver::Fact::CommentOpenAtEnd, opened);
      return;
    }
  }
}

// Reads tokens until the "*/" that closes the comment just opened, counting the
// comments opened inside it; markers of the lines taken meanwhile are dropped.
// Each token read here counts for the expansion guard like any other.
void TCconvert::skipComment() {
  uint32_t depth = 1;
  CommentWatch watch = watchComment();
  watch_.inComment = true;
  while (depth > 0) {
    if (src_.fastPaths() && skipCommentFast(&depth)) break;
    watchCommentLine(&watch);
    int line = src_.lineNumber();
    bool fromSource = src_.atSource();
    Scan s = scan();
    if (s == Scan::End) {
      observe(TCobserver::Fact::CommentOpenAtEnd, watch.opened);
      break;
    }
    src_.settle(fromSource);
    if (s == Scan::CommentOpen) {
      ++depth;
    } else if (token_.is("*/")) {
      --depth;
    }
    watchCommentToken(&watch, s, line);
  }
  watch_.inComment = false;
  token_.dropFront(token_.length());
}

// The comment text skipped as bytes and in one step, before the next token is
// cut; true when the comment closed there or the input ended.
JMOLD_STEP bool TCconvert::skipCommentFast(uint32_t* depth) {
  for (;;) {
    if (src_.codes().length() == 0 && src_.hasRaw()) skipRaw<R::kClassic>(depth);
    if (*depth == 0) return true;
    if (src_.codes().length() != 0 || src_.hasRaw()) break;
    // The line is used up inside the comment: the next one is taken, and its
    // marker dropped, without cutting the marker token.
    if (!src_.takeLine(true)) return true;
  }
  skipCommentText();
  return false;
}

// Drops, in one step, the source text of a comment up to the next code that can
// open or close a comment or a literal: the tokens before it would be read and
// dropped one by one, every one starting in source text.
void TCconvert::skipCommentText() {
  src_.materialize();
  if (src_.codes().length() == 0 || !src_.atSource()) return;
  const char16_t* p = src_.codes().data();
  uint32_t n = 0, length = src_.codes().length();
  while (n < length && !R::mattersInComment(p[n])) ++n;
  if (n == 0) return;
  src_.codes().dropFront(n);
  src_.settle(true);
}

TCconvert::Scan TCconvert::scan() {
  token_.dropFront(token_.length());
  src_.setMarker(false);
  for (;;) {
    if (src_.codes().length() == 0) {
      if (src_.hasRaw()) {
        Scan s;
        if (scanRaw(&s)) return s;
        src_.materialize();
        continue;
      }
      if (!src_.takeLine(src_.fastPaths())) return Scan::End;
      token_.append(uint32_t('\n'));
      src_.setMarker(true);
      return Scan::Token;
    }
    if (src_.hasRaw() && mayJoinRaw()) src_.materialize();
    uint32_t c = src_.codes().at(0), next = src_.codes().at(1);
    R::Comment comment = c == '/' ? R::commentAfterSlash(next) : R::kNoComment;
    if (comment == R::kLineComment) {
      // The comment runs to the end of the line, raw bytes behind the codes too.
      src_.codes().dropFront(src_.codes().length());
      src_.dropRaw();
      continue;
    }
    if (comment == R::kBlockComment) {
      src_.codes().dropFront(2);
      return Scan::CommentOpen;
    }
    if (R::closesComment(c, next)) {
      src_.codes().dropFront(2);
      token_.append("*/");
      return Scan::Token;
    }
    if (c == '"' || c == '\'') {
      readLiteral();
      return Scan::Token;
    }
    uint32_t n = static_cast<uint32_t>(R::tokenEnd(src_.codes().data(), 0, src_.codes().length(), src_.syntax()));
    if (watch_.observer) watchDollar(n);
    token_.appendSlice(src_.codes(), 0, n);
    src_.codes().dropFront(n);
    return Scan::Token;
  }
}

// From the opening quote to the next unescaped quote of the same kind, over line
// ends if need be (each taken line adds a line feed but no marker). In the classic
// syntax only a backslash before a quote escapes: "C:\\" does not close. In the
// modern one any backslash escapes, and three double quotes open a text block,
// which ends at the next three that are not escaped. The lines taken are noted
// (TCsourceCursor::literalLines), so that a text block's lines can be tagged with
// their own numbers.
void TCconvert::readLiteral() {
  R::Syntax s = src_.syntax();
  uint32_t quote = src_.codes().at(0);
  const char16_t* front = src_.codes().data();
  bool textBlock = R::opensTextBlock(front, front + src_.codes().length(), s);
  uint32_t from = textBlock ? 3 : 1;  // where the closing quote may be: after the
                                      // opening one, then anywhere on each line taken
  int lines = 0, opened = src_.lineNumber();
  // Read classically, three quotes give "" and then the literal the third opens.
  bool watch = watchesClassic();
  bool blockOpener = watch && R::opensTextBlock(front, front + src_.codes().length(), R::kModern);
  for (;;) {
    const char16_t* p = src_.codes().data();
    const char16_t* end = p + src_.codes().length();
    const char16_t* close = textBlock    ? R::textBlockClose(p + from, end, false)
                            : s == R::kModern ? R::literalClose<R::kModern>(p + from, end, quote, false)
                                              : R::literalClose<R::kClassic>(p + from, end, quote, false);
    if (watch) watch = watchLiteralLine(p + from, end, close, quote, opened);
    if (close) {
      uint32_t n = static_cast<uint32_t>(close - p);
      token_.appendSlice(src_.codes(), 0, n);
      src_.codes().dropFront(n);
      break;
    }
    token_.appendSlice(src_.codes(), 0, src_.codes().length());
    src_.codes().dropFront(src_.codes().length());
    if (!src_.takeLine(false)) {
      if (!watch_.inComment) observe(TCobserver::Fact::LiteralOpenAtEnd, opened);
      break;
    }
    ++lines;
    token_.append(uint32_t('\n'));
    from = 0;
  }
  src_.setLiteralLines(lines);
  if (blockOpener) watch_.textBlockLine = opened;
}

// Measures the plain text at the front of the current line: tokens the caller
// would only pass on, which the tokenizer would cut exactly as scanned here. For
// the loop that is blanks, digits, wide and kana runs, symbols and names of no
// macro or constant; it stops before a comment, a literal, a directive, a marker,
// a control code, "enum" or a name to expand. Returns the codes measured and sets
// *last to where the last of those tokens starts.
uint32_t TCconvert::scanPlain(bool inArguments, uint32_t* last, Definition* stop) const {
  R::Syntax s = src_.syntax();
  const unsigned char* action = kPlain[inArguments ? 1 : 0][s].at;
  const char16_t* p = src_.codes().data();
  uint32_t length = src_.codes().length(), i = 0;
  bool lookUp = !inArguments && (!macros_->empty() || !enums_->empty());
  bool straddles = src_.hasRaw();
  *last = 0;
  while (i < length) {
    uint32_t c = p[i];
    uint32_t end = i + 1;
    if (c > 0xFF) {
      end = static_cast<uint32_t>(R::tokenEnd(p, i, length, s));
    } else {
      switch (action[c]) {
        case kStop:
          return i;
        case kIdent: {
          end = static_cast<uint32_t>(R::tokenEnd(p, i, length, s));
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
          end = static_cast<uint32_t>(R::tokenEnd(p, i, length, s));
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

TCconvert::Definition TCconvert::definitionOf(std::u16string_view name) const {
  Definition d;
  d.entry = enums_->entry(name);
  d.isEnum = d.entry != nullptr;
  if (!d.entry) d.entry = macros_->entry(name);
  return d;
}
