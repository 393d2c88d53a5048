// engine/TCconvert_watch.cpp: what a conversion reports to its observer (jmold-tag
// check): directives jmold does not have, sections, comments and literals left
// open, macros defined again, and where the classic syntax reads current Java
// otherwise than the modern one would. Each is reported where the reader meets
// it; nothing here changes what the conversion gives.
#include <string>

#include "engine/TCconvert.h"
#include "text/TCdefTable.h"

namespace {

using R = TCbyteRules;
using Fact = TCobserver::Fact;

// Whether codes hold the text "*/" somewhere.
bool holdsClose(const char16_t* p, const char16_t* end) {
  for (; p + 1 < end; ++p) {
    if (R::closesComment(p[0], p[1])) return true;
  }
  return false;
}

std::string narrowOf(const TCstring& t) {
  std::string s;
  t.appendNarrowTo(&s);
  return s;
}

}  // namespace

// Every word but the directives jmold has, read after a "#", if it is a name.
void TCconvert::watchDirective(const TCstring& word, bool atLineStart) const {
  static const char* const kWords[] = {"include", "define", "undefine", "ifdef", "ifndef",
                                       "else",    "endif",  "pragma"};
  if (!watch_.observer || !TCstring::isIdentifierStart(word.at(0))) return;
  for (const char* known : kWords) {
    if (word.is(known)) return;
  }
  observe(atLineStart ? Fact::DirectiveAtLineStart : Fact::DirectiveInLine, src_.lineNumber(),
          narrowOf(word));
}

// A #define of a name defined already with another parameter list or value.
void TCconvert::watchRedefinition(const TCstring& name, const TCstring& params, const TCstring& value,
                                  int line) const {
  if (!watch_.observer) return;
  const TCdefEntry* e = macros_->entry(name.view());
  if (!e) return;
  std::u16string had;
  bool same = e->codes(TCdefEntry::kParams, &had) == params.view();
  if (same) same = e->codes(TCdefEntry::kValue, &had) == value.view();
  if (!same) observe(Fact::Redefined, line, narrowOf(name));
}

// Whether the codes at the front of the line, after "@name.", go on a qualified
// name whose last part starts upper case: "@java.io.Serial", not "@dice.$next".
bool TCconvert::qualifiedAnnotation() const {
  const TCstring& codes = src_.codes();
  uint32_t i = 0, last = 0;
  for (;;) {
    if (!TCstring::isIdentifierStart(codes.at(i))) return false;
    last = i;
    i = static_cast<uint32_t>(R::tokenEnd(codes.data(), i, codes.length()));
    if (codes.at(i) != '.') break;
    ++i;
  }
  return TCstring::classOf(codes.at(last)) == TCstring::CharUpper;
}

// An "@" read as a marker before what current Java writes as an annotation: a
// name that starts upper case, the word "interface", a name followed by "("
// (arguments), or the first part of a qualified name whose last part starts
// upper case.
void TCconvert::watchMarker(uint32_t marker, const TCstring& name, const TCstring& next) const {
  if (marker != '@' || !watchesClassic() || !TCstring::isIdentifierStart(name.at(0))) return;
  uint32_t follow = next.at(0);
  bool upper = TCstring::classOf(name.at(0)) == TCstring::CharUpper;
  if (upper || name.is("interface") || follow == '(' || (follow == '.' && qualifiedAnnotation())) {
    observe(Fact::AnnotationMarker, src_.lineNumber(), "@" + narrowOf(name));
  }
}

// A "$" at codes()[n], right after the token just cut from codes()[0, n), which
// the modern syntax would have taken into that token.
void TCconvert::watchDollar(uint32_t n) const {
  const TCstring& codes = src_.codes();
  if (!watchesClassic() || codes.at(n) != '$' || !R::takesDollar(codes.at(0))) return;
  uint32_t end = n + 1;
  if (TCstring::isIdentifierStart(codes.at(end))) {
    end = static_cast<uint32_t>(R::tokenEnd(codes.data(), end, codes.length()));
  }
  TCstring text;
  text.appendSlice(codes, 0, end);
  observe(Fact::DollarInName, src_.lineNumber(), narrowOf(text));
}

// Before a token of a classic block comment is cut: a "//" at the front hides
// the rest of the line, a "*/" in it too.
void TCconvert::watchCommentLine(CommentWatch* w) const {
  if (w->closeSeen) return;
  const TCstring& codes = src_.codes();
  if (codes.at(0) != '/' || codes.at(1) != '/') return;
  const char16_t* p = codes.data();
  if (!holdsClose(p + 2, p + codes.length())) return;
  observe(Fact::LineCommentInComment, src_.lineNumber());
  w->closeSeen = true;
}

// A token of a classic block comment, cut on line: until the first "*/" is read
// as the close, a nested "/*" or a literal holding a "*/" takes it.
void TCconvert::watchCommentToken(CommentWatch* w, Scan s, int line) const {
  if (w->closeSeen) return;
  uint32_t c = token_.at(0);
  if (s == Scan::CommentOpen) {
    observe(Fact::NestedComment, line);
  } else if ((c == '"' || c == '\'') && holdsClose(token_.data(), token_.data() + token_.length())) {
    observe(Fact::QuoteInComment, line);
  } else if (!token_.is("*/")) {
    return;
  }
  w->closeSeen = true;
}

// One line of a literal read classically, from p (after its opening quote, or a
// line's start) to end, where the classic rule closes it at close (null: it goes
// on): the modern rule must close it there too. A literal opened by the third
// quote of a text block (watch_.textBlockLine) must close where the text block
// would, at the first of its closing quotes.
bool TCconvert::watchLiteralLine(const char16_t* p, const char16_t* end, const char16_t* close,
                                 uint32_t quote, int opened) {
  int block = watch_.textBlockLine;
  const char16_t* modern =
      block ? R::textBlockClose(p, end, false) : R::literalClose<R::kModern>(p, end, quote, false);
  if (!modern && !close) return true;
  if (block ? !(close && modern == close + 2) : modern != close) {
    observe(block ? Fact::TextBlock : Fact::BackslashLiteral, block ? block : opened);
  }
  watch_.textBlockLine = 0;
  return false;
}
