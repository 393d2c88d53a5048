// engine/TCbyteRules.h: the byte rules of the tokenizer in one place. One labelled
// table says what every byte of undecoded Shift-JIS text (and every code up to 0xFF)
// is to the engine; every scanner's action table is made from it at build time by a
// row of what that scanner does at each kind. The rule that ends a token, the rule
// that ends a literal and the comment marks are written here once, for codes and
// for bytes, and every scanner calls them.
#ifndef JMOLD_ENGINE_TCBYTERULES_H
#define JMOLD_ENGINE_TCBYTERULES_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/TCstring.h"

class TCbyteRules {
 public:
  // What a byte is. The classes of TCstring follow from the kind (classOf), and so
  // does the Shift-JIS byte rule (bytesOf); a test holds both to TCstring's tables.
  enum Kind : unsigned char {
    kControl,     // control codes but tab and line feed, and DEL (a token run of their own)
    kLineFeed,    // 0x0A: the marker of a new line, inside replacement text a line end
    kBlank,       // tab and space
    kDigit,       // 0-9
    kUpper,       // A-Z
    kLower,       // a-z
    kUnderscore,  // _: a symbol that starts and continues names
    kQuote,       // " and ': open a literal
    kSlash,       // /: with / or * after it a comment
    kStar,        // *: with / after it the end of a comment
    kHash,        // #: starts a directive
    kMarker,      // $ and @: mark a name for renaming
    kOpen,        // (
    kClose,       // )
    kComma,       // ,
    kBackslash,   // \: escapes a quote inside a literal
    kSymbol,      // every other punctuation byte, and 0xA1-0xA5
    kKana,        // 0xA6-0xDF: half-width katakana
    kLead,        // 0x81-0x9F, 0xE0-0xFC: the lead byte of a double-byte character
    kDropped,     // 0x80, 0xA0, 0xFD-0xFF: decoding drops them
    kKindCount
  };

  // The kind of every byte, in rows of sixteen.
  static constexpr std::array<Kind, 256> kKinds = [] {
    constexpr Kind C = kControl, L = kLineFeed, B = kBlank, D = kDigit, U = kUpper, W = kLower,
                   N = kUnderscore, Q = kQuote, S = kSlash, T = kStar, H = kHash, M = kMarker,
                   O = kOpen, E = kClose, A = kComma, K = kBackslash, Y = kSymbol, J = kKana,
                   R = kLead, X = kDropped;
    return std::array<Kind, 256>{{
        C, C, C, C, C, C, C, C, C, B, L, C, C, C, C, C,  // 0x00 tab, line feed
        C, C, C, C, C, C, C, C, C, C, C, C, C, C, C, C,  // 0x10
        B, Y, Q, H, M, Y, Y, Q, O, E, T, Y, A, Y, Y, S,  // 0x20  !"#$%&'()*+,-./
        D, D, D, D, D, D, D, D, D, D, Y, Y, Y, Y, Y, Y,  // 0x30 0-9 :;<=>?
        M, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U,  // 0x40 @A-O
        U, U, U, U, U, U, U, U, U, U, U, Y, K, Y, Y, N,  // 0x50 P-Z [\]^_
        Y, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W,  // 0x60 `a-o
        W, W, W, W, W, W, W, W, W, W, W, Y, Y, Y, Y, C,  // 0x70 p-z {|}~ DEL
        X, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R,  // 0x80 dropped, then leads
        R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R,  // 0x90
        X, Y, Y, Y, Y, Y, J, J, J, J, J, J, J, J, J, J,  // 0xA0 dropped, symbols, kana from 0xA6
        J, J, J, J, J, J, J, J, J, J, J, J, J, J, J, J,  // 0xB0
        J, J, J, J, J, J, J, J, J, J, J, J, J, J, J, J,  // 0xC0
        J, J, J, J, J, J, J, J, J, J, J, J, J, J, J, J,  // 0xD0
        R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R,  // 0xE0 leads
        R, R, R, R, R, R, R, R, R, R, R, R, R, X, X, X,  // 0xF0 leads to 0xFC, then dropped
    }};
  }();

  static Kind kindOf(unsigned char b) { return kKinds[b]; }
  // The TCstring class a code of this kind has.
  static constexpr int classOf(Kind k) {
    switch (k) {
      case kControl:
      case kLineFeed:
        return TCstring::CharControl;
      case kBlank:
        return TCstring::CharBlank;
      case kDigit:
        return TCstring::CharDigit;
      case kUpper:
        return TCstring::CharUpper;
      case kLower:
        return TCstring::CharLower;
      case kKana:
        return TCstring::CharKana;
      default:
        return TCstring::CharSymbol;
    }
  }
  // What a character starting with a byte of this kind takes: 2 bytes for a lead,
  // 0 for a dropped byte, else 1 (TCstring::charBytes).
  static constexpr int bytesOf(Kind k) { return k == kLead ? 2 : k == kDropped ? 0 : 1; }

  // A scanner's action table: what it does at each byte, made from a row that says
  // what it does at each kind.
  struct Actions {
    unsigned char at[256];
  };
  using Row = std::array<unsigned char, kKindCount>;
  static constexpr Actions actionsOf(const Row& row) {
    Actions t{};
    for (int b = 0; b < 256; ++b) t.at[b] = row[kKinds[static_cast<size_t>(b)]];
    return t;
  }

  // The token-end rule. A token that starts with code first goes on with code next
  // when it is a name (next the underscore, a letter or a digit) or a run of codes
  // of one class other than CharSymbol (blanks, digits, kana, wide characters,
  // control codes) and next is of that class; a symbol is one code.
  static bool goesOn(uint32_t first, uint32_t next) {
    if (TCstring::isIdentifierStart(first)) return TCstring::isIdentifierPart(next);
    int k = TCstring::classOf(first);
    return k != TCstring::CharSymbol && TCstring::classOf(next) == k;
  }
  // The end of the token that starts at p[i] (i < n) by the token-end rule, for a
  // token that is not a literal or a comment mark: codes of a line, or undecoded
  // bytes whose first byte is ASCII (no byte from 0x80 on goes on an ASCII token).
  template <typename Code>
  static size_t tokenEnd(const Code* p, size_t i, size_t n) {
    uint32_t first = p[i++];
    if (TCstring::isIdentifierStart(first)) {
      // Name codes are ASCII: isIdentifierPart by one table look.
      while (i < n && p[i] <= 0xFF && TCstring::isNameByte(static_cast<unsigned char>(p[i]))) ++i;
      return i;
    }
    int k = TCstring::classOf(first);
    if (k == TCstring::CharSymbol) return i;
    while (i < n && TCstring::classOf(p[i]) == k) ++i;
    return i;
  }
  // The end of the name whose first byte is at p, in bytes that end in a 0 (a line
  // an input text hands out, or the text of a closed expansion): the byte form of
  // the rule for names, which are ASCII.
  static const unsigned char* nameEnd(const unsigned char* p) {
    ++p;
    while (TCstring::isNameByte(*p)) ++p;
    return p;
  }
  // The same bounded by end.
  static const unsigned char* nameEnd(const unsigned char* p, const unsigned char* end) {
    ++p;
    while (p < end && TCstring::isNameByte(*p)) ++p;
    return p;
  }

  // The comment marks: what "/" followed by next opens.
  enum Comment { kNoComment, kLineComment, kBlockComment };
  static Comment commentAfterSlash(uint32_t next) {
    return next == '/' ? kLineComment : next == '*' ? kBlockComment : kNoComment;
  }
  static bool opensComment(uint32_t c, uint32_t next) {
    return c == '/' && commentAfterSlash(next) != kNoComment;
  }
  // "*/" outside a comment is one token.
  static bool closesComment(uint32_t c, uint32_t next) { return c == '*' && next == '/'; }

  // Whether the last token of a text, which starts with code c, would take the
  // code next that follows the text (-1: not known, so it may): the token-end
  // rule, and a "/" or "*" that would make a comment mark with it.
  static bool joins(uint32_t c, int next) {
    if (next < 0) return true;
    uint32_t n = static_cast<uint32_t>(next);
    if (c == '/') return commentAfterSlash(n) != kNoComment;
    if (c == '*') return n == '/';
    return goesOn(c, n);
  }

  // The literal-end rule. Inside a literal only a backslash directly before a
  // double quote or an apostrophe escapes: the pair is text. The literal ends after
  // the next unescaped quote of its own kind. Returns where the literal whose
  // first code after the opening quote is at p closes before end (just after its
  // closing quote), or null when it does not close there. lineFeedFails makes a
  // line feed inside it a failure too (the fast paths: it would end an output line
  // inside the literal). Undecoded bytes (Code unsigned char) fail as well at a
  // byte decoding drops and at a lead byte without its trail byte before end, and
  // a lead byte takes the byte after it whatever it is.
  template <typename Code>
  static const Code* literalClose(const Code* p, const Code* end, uint32_t quote, bool lineFeedFails) {
    constexpr bool kBytes = sizeof(Code) == 1;
    for (; p < end; ++p) {
      uint32_t c = *p;
      switch (c > 0xFF ? kSymbol : kKinds[c]) {
        case kBackslash:
          if (p + 1 < end && escapes(c, p[1])) ++p;
          break;
        case kQuote:
          if (c == quote) return p + 1;
          break;
        case kLineFeed:
          if (lineFeedFails) return nullptr;
          break;
        case kLead:
          if (kBytes) {
            if (p + 1 >= end) return nullptr;
            ++p;
          }
          break;
        case kDropped:
          if (kBytes) return nullptr;
          break;
        default:
          break;
      }
    }
    return nullptr;
  }
  // The escape of the literal rule: code c with next after it is one escaped pair.
  static bool escapes(uint32_t c, uint32_t next) { return c == '\\' && (next == '"' || next == '\''); }
  // The bytes of the literal opened at p that closes before end, with no line
  // feed in it; 0 when it does not (see literalClose).
  // Out of line: the byte loops that call it stay small.
  static size_t literalBytes(const unsigned char* p, const unsigned char* end);
  // The end of the token that starts with the ASCII byte at p, before end, in
  // undecoded bytes that open no comment at p: a literal closing before end, the
  // "*/" token, or a token by the token-end rule (no byte from 0x80 on goes on an
  // ASCII token). Null for a literal that does not close there.
  static const unsigned char* asciiTokenEnd(const unsigned char* p, const unsigned char* end) {
    if (*p == '"' || *p == '\'') {
      size_t n = literalBytes(p, end);
      return n == 0 ? nullptr : p + n;
    }
    if (p + 1 < end && closesComment(p[0], p[1])) return p + 2;
    return p + tokenEnd(p, 0, static_cast<size_t>(end - p));
  }
};

#endif  // JMOLD_ENGINE_TCBYTERULES_H
