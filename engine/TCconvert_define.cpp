// engine/TCconvert_define.cpp: #define, with and without a parameter list, and
// values continued over lines by a backslash as the line's last code.
#include "engine/TCconvert.h"

#include <cstring>
#include <string_view>

#include "engine/TCbyteRules.h"
#include "text/TCdefTable.h"

// The loop has read "#", "define" and the blank after it; the next token is the name.
bool TCconvert::defineDirective() {
  int line = src_.lineNumber();
  TCstring name(nextToken());
  TCstring params;
  const TCstring* t = &nextToken();
  if (t->at(0) == '(') {
    // The first ")" ends the list: parentheses are not counted.
    params.append(uint32_t('('));
    for (;;) {
      const TCstring& p = nextToken();
      if (p.length() == 0) break;
      params.append(&p);
      if (p.at(0) == ')') break;
    }
    t = &nextToken();
  }
  TCstring value;
  if (TCstring::isBlank(t->at(0))) {
    for (;;) {
      const TCstring& v = nextToken();
      if (v.length() == 0) break;
      if (v.at(0) == '\n') {
        // A comment leaves no code, so "\/*c*/" at the line end still continues.
        if (value.length() == 0 || value.at(value.length() - 1) != '\\') break;
        value.dropBack(1);
        value.append(uint32_t('\n'));
        continue;
      }
      value.append(&v);
    }
  }
  // Trailing blanks go; the first code stays even when it is a blank.
  uint32_t keep = value.length();
  while (keep > 1 && TCstring::isBlank(value.at(keep - 1))) --keep;
  value.dropBack(value.length() - keep);
  watchRedefinition(name, params, value, line);
  // The parameter list is parsed once, here: every call checks and binds by it.
  const TCdefEntry* entry = macros_->put(&name, &params, &value);
  if (entry && params.length() != 0) parseParams(entry);
  return true;
}

namespace {

using R = TCbyteRules;

// What reading a #define line as bytes does at a byte of its parameter list or
// value: what the tokens would only join as they are, and the bytes at which the
// line must be read as tokens (a comment other than one that ends the line, a
// literal or a list that goes on past the line, a byte decoding drops, control
// codes).
enum DefineAction : unsigned char { kDefOne, kDefGiveUp, kDefLead, kDefQuote, kDefSlash, kDefStar, kDefClose };

constexpr R::Row defineRow() {
  R::Row r{};
  r.fill(kDefOne);
  for (R::Kind k : {R::kControl, R::kLineFeed, R::kDropped}) r[k] = kDefGiveUp;
  r[R::kLead] = kDefLead;
  r[R::kQuote] = kDefQuote;
  r[R::kSlash] = kDefSlash;
  r[R::kStar] = kDefStar;
  r[R::kClose] = kDefClose;
  return r;
}

constexpr R::Actions kDefine = R::actionsOf(defineRow());

// The end of the text from p that the tokens of a #define would join as they
// stand: at a ")" when close (it is then included), else at the line's end or at
// a "//". Null where the tokens must be read (see DefineAction), and for a list
// that does not close on the line. The bytes are a taken line's: the 0 at end
// stops every run.
JMOLD_STEP const unsigned char* defineText(const unsigned char* p, const unsigned char* end, bool close,
                                           R::Syntax s) {
  while (p < end) {
    while (kDefine.at[*p] == kDefOne) ++p;
    if (p == end) break;
    switch (kDefine.at[*p]) {
      case kDefOne:
        ++p;
        break;
      case kDefClose:
        ++p;
        if (close) return p;
        break;
      case kDefLead:
        if (end - p < 2) return nullptr;
        p += 2;
        break;
      case kDefQuote: {
        size_t n = R::literalBytes(p, end, s);
        if (n == 0) return nullptr;
        p += n;
        break;
      }
      case kDefStar:
        // "*/" is one token: its "/" opens no comment with what follows.
        p += p + 1 < end && R::closesComment(*p, p[1]) ? 2 : 1;
        break;
      case kDefSlash:
        if (p + 1 < end && R::commentAfterSlash(p[1]) == R::kLineComment && !close) return p;
        if (p + 1 < end && (R::commentAfterSlash(p[1]) != R::kNoComment || TCstring::isDroppedByte(p[1]))) {
          return nullptr;
        }
        ++p;
        break;
      default:
        return nullptr;
    }
  }
  return close ? nullptr : p;
}

const unsigned char* skipBlankRun(const unsigned char* p, const unsigned char* end) {
  while (p < end && TCstring::isBlank(*p)) ++p;
  return p;
}

std::string_view bytesOf(const unsigned char* from, const unsigned char* to) {
  return {reinterpret_cast<const char*>(from), static_cast<size_t>(to - from)};
}

}  // namespace

// A #define read straight from the raw bytes after the "#define" (word is
// where the word ends), as defineDirective
// reads it token by token: the word and its blank run, the name, a parameter list
// that closes on the line, and the value to the line's end or a line comment,
// trailing blanks trimmed. Its bytes are stored as they are, which decode to the
// codes the tokens would give. false, nothing read, for any other directive or
// form (a value continued over lines, a comment or literal it cannot pass).
bool TCconvert::rawDefine(const unsigned char* word) {
  const unsigned char* end = src_.rawEnd();
  if (!(cond_.word & CondActive) || word == end || !TCstring::isBlank(*word)) return false;
  const unsigned char* name = skipBlankRun(word, end);
  if (name == end || !TCstring::isIdentifierStart(*name)) return false;
  R::Syntax s = src_.syntax();
  const unsigned char* after = R::nameEnd(name, s);
  const unsigned char* q = after;
  if (q < end && *q == '(') {
    q = defineText(q + 1, end, true, s);
    if (!q) return false;
  }
  const unsigned char* from = q;
  const unsigned char* to = q;
  if (q < end) {
    if (!TCstring::isBlank(*q)) return false;
    from = skipBlankRun(q, end);
    to = defineText(from, end, false, s);
    // A backslash last would continue the value on the next line.
    if (!to || (to != from && to[-1] == '\\')) return false;
    // Trailing blanks go. A blank after a byte from 0x80 on may be the trail byte
    // of a double-byte character, which only the tokens can tell.
    while (to - from > 1 && TCstring::isBlank(to[-1])) {
      if (to[-2] >= 0x80) return false;
      --to;
    }
  }
  if (q != after) {
    parseParams(macros_->putBytes(bytesOf(name, after), bytesOf(after, q), bytesOf(from, to)));
  } else {
    macros_->addBytes(bytesOf(name, after), bytesOf(from, to));
  }
  // The line's marker is read with it, as the value's end.
  guard().restart();
  src_.dropRaw();
  src_.setMarker(src_.takeLine(true));
  return true;
}
