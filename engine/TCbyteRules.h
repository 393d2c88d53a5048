// engine/TCbyteRules.h: the byte rules of the tokenizer in one place. One labelled
// table says what every byte of undecoded Shift-JIS text (and every code up to 0xFF)
// is to the engine; every scanner's action table is made from it at build time by a
// row of what that scanner does at each kind. The rule that ends a token, the rule
// that ends a literal and the comment marks are written here once, for codes and
// for bytes, and every scanner calls them. The rules that the modern syntax (-j,
// #pragma modern) reads otherwise take the syntax: a second kind table, and the
// variants of the token-end and literal-end rules.
#ifndef JMOLD_ENGINE_TCBYTERULES_H
#define JMOLD_ENGINE_TCBYTERULES_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/TCstring.h"

// The forms of a rule that take the syntax are a test in front of the classic
// form, always inlined, so that the classic form is inlined where it always was.
#if defined(__GNUC__)
#define JMOLD_RULE __attribute__((always_inline)) inline
#else
#define JMOLD_RULE inline
#endif

class TCbyteRules {
 public:
  // The two syntaxes a conversion reads. Classic is the tool's own design, which
  // predates annotations, Java enums and text blocks. Modern reads current Java
  // source: "@" is a symbol, a "$" right after a name character belongs to the
  // name, a block comment ends at the first "*/", a backslash escapes whatever
  // follows it and three double quotes open a text block (the rules below that
  // take a Syntax). "enum" followed by a name is left to the token loop.
  enum Syntax : unsigned char { kClassic, kModern, kSyntaxCount };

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

  // The modern syntax: "@" is a symbol like any other, never a marker.
  static constexpr std::array<Kind, 256> kModernKinds = [] {
    std::array<Kind, 256> k = kKinds;
    k['@'] = kSymbol;
    return k;
  }();
  static constexpr const std::array<Kind, 256>& kindsOf(Syntax s) {
    return s == kModern ? kModernKinds : kKinds;
  }

  static Kind kindOf(unsigned char b) { return kKinds[b]; }
  static Kind kindOf(unsigned char b, Syntax s) { return kindsOf(s)[b]; }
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
  static constexpr Actions actionsOf(const Row& row, Syntax s = kClassic) {
    Actions t{};
    for (int b = 0; b < 256; ++b) t.at[b] = row[kindsOf(s)[static_cast<size_t>(b)]];
    return t;
  }
  // A scanner's tables for both syntaxes, indexed by the Syntax: from one row
  // (the kinds alone differ) or from a row for each.
  using SyntaxActions = std::array<Actions, kSyntaxCount>;
  static constexpr SyntaxActions actionsOf(const Row& classic, const Row& modern) {
    return SyntaxActions{{actionsOf(classic, kClassic), actionsOf(modern, kModern)}};
  }
  static constexpr SyntaxActions syntaxActionsOf(const Row& row) { return actionsOf(row, row); }

  // The token-end rule. A token that starts with code first goes on with code next
  // when it is a name (next the underscore, a letter or a digit) or a run of codes
  // of one class other than CharSymbol (blanks, digits, kana, wide characters,
  // control codes) and next is of that class; a symbol is one code. In the modern
  // syntax a "$" goes on a name, a run of digits and a run of double-byte
  // characters as well (my$count, Outer$Inner, a1$b are one token): a "$" that
  // follows a name character belongs to the name, and only one that starts a
  // token marks the next name.
  // Each rule that the modern syntax changes has its classic form first, as it
  // always was, and a form that takes the syntax and adds the modern reading in
  // front of it: the classic one stays small enough to be inlined in every loop.
  static bool goesOn(uint32_t first, uint32_t next) {
    if (TCstring::isIdentifierStart(first)) return TCstring::isIdentifierPart(next);
    int k = TCstring::classOf(first);
    return k != TCstring::CharSymbol && TCstring::classOf(next) == k;
  }
  JMOLD_RULE static bool goesOn(uint32_t first, uint32_t next, Syntax s) {
    if (s == kModern && next == '$' && takesDollar(first)) return true;
    return goesOn(first, next);
  }
  // Whether a token that starts with code first takes a "$" in the modern syntax.
  static bool takesDollar(uint32_t first) {
    int k = TCstring::classOf(first);
    return TCstring::isIdentifierStart(first) || k == TCstring::CharDigit || k == TCstring::CharWide;
  }
  // The bytes that go on a name in the modern syntax: TCstring's name bytes and "$".
  static constexpr TCstring::ByteSet kModernNameBytes = [] {
    TCstring::ByteSet set{};
    for (int b = 0; b < 256; ++b) {
      Kind k = kKinds[static_cast<size_t>(b)];
      set.has[b] = k == kUpper || k == kLower || k == kUnderscore || k == kDigit || b == '$';
    }
    return set;
  }();
  // isNameByte of the syntax, by one table look.
  static bool isNameByte(unsigned char b, Syntax s) {
    return s == kModern ? kModernNameBytes.has[b] : TCstring::isNameByte(b);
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
  template <typename Code>
  JMOLD_RULE static size_t tokenEnd(const Code* p, size_t i, size_t n, Syntax s) {
    if (s == kModern && takesDollar(p[i])) return modernTokenEnd(p, i + 1, n, p[i]);
    return tokenEnd(p, i, n);
  }
  // The end of the name whose first byte is at p, in bytes that end in a 0 (a line
  // an input text hands out, or the text of a closed expansion): the byte form of
  // the rule for names, which are ASCII.
  static const unsigned char* nameEnd(const unsigned char* p) {
    ++p;
    while (TCstring::isNameByte(*p)) ++p;
    return p;
  }
  JMOLD_RULE static const unsigned char* nameEnd(const unsigned char* p, Syntax s) {
    if (s == kClassic) return nameEnd(p);
    ++p;
    while (isNameByte(*p, s)) ++p;
    return p;
  }
  // The same bounded by end.
  static const unsigned char* nameEnd(const unsigned char* p, const unsigned char* end) {
    ++p;
    while (p < end && TCstring::isNameByte(*p)) ++p;
    return p;
  }
  JMOLD_RULE static const unsigned char* nameEnd(const unsigned char* p, const unsigned char* end, Syntax s) {
    if (s == kClassic) return nameEnd(p, end);
    ++p;
    while (p < end && isNameByte(*p, s)) ++p;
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
  // Inside a classic block comment only the codes of comment marks and quotes can
  // change what comes next (a nested comment, its end, a literal that hides a
  // "*/"): the text between them is dropped in one step.
  static bool mattersInComment(uint32_t c) {
    if (c > 0x7F) return false;
    Kind k = kKinds[c];
    return k == kSlash || k == kStar || k == kQuote;
  }

  // Whether the last token of a text, which starts with code c, would take the
  // code next that follows the text (-1: not known, so it may): the token-end
  // rule, and a "/" or "*" that would make a comment mark with it.
  // In the modern syntax a literal followed by a double quote may be the empty
  // literal that opens a text block with that quote, so it may join too.
  static bool joins(uint32_t c, int next) {
    if (next < 0) return true;
    uint32_t n = static_cast<uint32_t>(next);
    if (c == '/') return commentAfterSlash(n) != kNoComment;
    if (c == '*') return n == '/';
    return goesOn(c, n);
  }
  JMOLD_RULE static bool joins(uint32_t c, int next, Syntax s) {
    if (s == kModern && (next == '$' ? takesDollar(c) : c == '"' && next == '"')) return true;
    return joins(c, next);
  }

  // The literal-end rule. Inside a literal only a backslash directly before a
  // double quote or an apostrophe escapes: the pair is text. The literal ends after
  // the next unescaped quote of its own kind. In the modern syntax a backslash
  // escapes the character after it, whatever it is ('\\' closes), and three double
  // quotes open a text block (textBlockClose). Returns where the literal whose
  // first code after the opening quote is at p closes before end (just after its
  // closing quote), or null when it does not close there. lineFeedFails makes a
  // line feed inside it a failure too (the fast paths: it would end an output line
  // inside the literal). Undecoded bytes (Code unsigned char) fail as well at a
  // byte decoding drops and at a lead byte without its trail byte before end, and
  // a lead byte takes the byte after it whatever it is.
  template <Syntax S, typename Code>
  static const Code* literalClose(const Code* p, const Code* end, uint32_t quote, bool lineFeedFails) {
    constexpr bool kBytes = sizeof(Code) == 1;
    for (; p < end; ++p) {
      uint32_t c = *p;
      switch (c > 0xFF ? kSymbol : kKinds[c]) {
        case kBackslash:
          if (p + 1 < end && escapes(c, p[1], S)) {
            ++p;
            // The modern escape takes a whole character, whatever it is.
            if (S == kModern && !passCode(&p, end, lineFeedFails)) return nullptr;
          }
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
  // The end of a text block whose text starts at p: just after the first three
  // double quotes whose first is not escaped (a backslash escapes the character
  // after it, so an odd run of backslashes escapes the quote), or null when it
  // does not close before end. lineFeedFails and the bytes as in literalClose.
  template <typename Code>
  static const Code* textBlockClose(const Code* p, const Code* end, bool lineFeedFails) {
    for (; p < end; ++p) {
      uint32_t c = *p;
      if (c == '\\') {
        if (p + 1 < end) {
          ++p;
          if (!passCode(&p, end, lineFeedFails)) return nullptr;
        }
      } else if (c == '"') {
        if (end - p >= 3 && p[1] == '"' && p[2] == '"') return p + 3;
      } else if (!passCode(&p, end, lineFeedFails)) {
        return nullptr;
      }
    }
    return nullptr;
  }
  // Whether the codes at p open a text block: three double quotes, in the modern
  // syntax only.
  template <typename Code>
  static bool opensTextBlock(const Code* p, const Code* end, Syntax s) {
    return s == kModern && end - p >= 3 && p[0] == '"' && p[1] == '"' && p[2] == '"';
  }
  // The end of the literal or text block whose opening quote is at p, before end
  // (see literalClose and textBlockClose).
  // The syntax is a template argument where a loop reads literals, and an
  // argument elsewhere.
  template <Syntax S, typename Code>
  static const Code* literalEnd(const Code* p, const Code* end, bool lineFeedFails) {
    if (opensTextBlock(p, end, S)) return textBlockClose(p + 3, end, lineFeedFails);
    return literalClose<S>(p + 1, end, *p, lineFeedFails);
  }
  template <typename Code>
  JMOLD_RULE static const Code* literalEnd(const Code* p, const Code* end, bool lineFeedFails, Syntax s) {
    return s == kModern ? literalEnd<kModern>(p, end, lineFeedFails) : literalEnd<kClassic>(p, end, lineFeedFails);
  }
  // The escape of the literal rule: code c with next after it is one escaped pair.
  static bool escapes(uint32_t c, uint32_t next, Syntax s = kClassic) {
    return c == '\\' && (s == kModern || next == '"' || next == '\'');
  }
  // The bytes of the literal or text block opened at p that closes before end,
  // with no line feed in it; 0 when it does not (see literalClose). In the modern
  // syntax an empty literal before a byte that decoding drops is 0 as well: the
  // codes may go on with a third double quote, which opens a text block.
  // Out of line: the byte loops that call it stay small. The hot scans take the
  // syntax as a template argument, so that each reads its own rule and the
  // classic one costs nothing for the modern one.
  template <Syntax S>
  static size_t literalBytes(const unsigned char* p, const unsigned char* end);
  JMOLD_RULE static size_t literalBytes(const unsigned char* p, const unsigned char* end, Syntax s) {
    return s == kModern ? literalBytes<kModern>(p, end) : literalBytes<kClassic>(p, end);
  }
  // The end of the token that starts with the ASCII byte at p, before end, in
  // undecoded bytes that open no comment at p: a literal closing before end, the
  // "*/" token, or a token by the token-end rule (no byte from 0x80 on goes on an
  // ASCII token). Null for a literal that does not close there.
  JMOLD_RULE static const unsigned char* asciiTokenEnd(const unsigned char* p, const unsigned char* end, Syntax s) {
    if (*p == '"' || *p == '\'') {
      size_t n = literalBytes(p, end, s);
      return n == 0 ? nullptr : p + n;
    }
    if (p + 1 < end && closesComment(p[0], p[1])) return p + 2;
    return p + tokenEnd(p, 0, static_cast<size_t>(end - p), s);
  }

 private:
  // The modern token-end rule of a token that starts with a name character
  // (first, before p[i]): names take name codes and "$", runs their class and "$".
  template <typename Code>
  static size_t modernTokenEnd(const Code* p, size_t i, size_t n, uint32_t first) {
    if (TCstring::isIdentifierStart(first)) {
      while (i < n && p[i] <= 0xFF && isNameByte(static_cast<unsigned char>(p[i]), kModern)) ++i;
      return i;
    }
    int k = TCstring::classOf(first);
    while (i < n && (p[i] == '$' || TCstring::classOf(p[i]) == k)) ++i;
    return i;
  }
  // Steps over the code at *p inside a literal or text block (one the modern
  // escape takes, too): false where the literal must be left to the codes, or
  // fails the fast paths (see literalClose). A lead byte takes its trail byte.
  template <typename Code>
  static bool passCode(const Code** p, const Code* end, bool lineFeedFails) {
    uint32_t c = **p;
    switch (c > 0xFF ? kSymbol : kKinds[c]) {
      case kLineFeed:
        return !lineFeedFails;
      case kLead:
        if (sizeof(Code) == 1) {
          if (*p + 1 >= end) return false;
          ++*p;
        }
        return true;
      case kDropped:
        return sizeof(Code) != 1;
      default:
        return true;
    }
  }
};

#endif  // JMOLD_ENGINE_TCBYTERULES_H
