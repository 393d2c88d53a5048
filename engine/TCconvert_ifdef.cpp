// engine/TCconvert_ifdef.cpp: #ifdef, #ifndef, #else and #endif. Every one of the
// first three saves the word it replaces; #endif unwinds the #else words back to
// the word saved by the #ifdef or #ifndef that opened the section.
#include "engine/TCconvert.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/TCbyteRules.h"
#include "text/TCdefTable.h"

// word is read before the directive reads on, so it may be the tokenizer's buffer.
bool TCconvert::conditionalDirective(const TCstring& word) {
  if (word.is("endif")) {
    observe(TCobserver::Fact::SectionEnded, src_.lineNumber());
    cond_.word = endifDirective();
  } else if (word.is("else")) {
    observe(TCobserver::Fact::SectionElse, src_.lineNumber());
    cond_.word = elseDirective();
  } else if (word.is("ifdef") || word.is("ifndef")) {
    cond_.word = ifdefDirective(word.is("ifdef"));
  } else {
    return false;
  }
  return true;
}

uint32_t TCconvert::ifdefDirective(bool isIfdef) {
  nextToken();
  const TCstring& name = nextToken();
  if (watch_.observer) {
    std::string text = isIfdef ? "ifdef " : "ifndef ";
    name.appendNarrowTo(&text);
    observe(TCobserver::Fact::SectionOpened, src_.lineNumber(), text);
  }
  // Only macros count: an enum constant is never defined for #ifdef.
  return ifdefWord(isIfdef, macros_->contains(name.view()));
}

uint32_t TCconvert::ifdefWord(bool isIfdef, bool defined) {
  uint32_t w = cond_.word;
  cond_.stack.push_back(w);
  uint32_t word = isIfdef ? CondIfdef : CondIfndef;
  if (!(w & CondActive)) return word | CondOuterInactive;
  if (defined == isIfdef) word |= CondActive;
  return word;
}

namespace {

// The end of the name at p, or null when no name starts there or a byte decoding
// drops follows it (the codes around that byte would meet). The bytes are those of
// a taken line, whose 0 at end stops the name.
const unsigned char* nameEnd(const unsigned char* p, const unsigned char* end, TCbyteRules::Syntax s) {
  // Names are ASCII: no byte from 0x80 on starts or continues one.
  if (p == end || !TCstring::isIdentifierStart(*p)) return nullptr;
  p = TCbyteRules::nameEnd(p, s);
  return p < end && TCstring::isDroppedByte(*p) ? nullptr : p;
}

}  // namespace

// A conditional directive read straight from the raw bytes after the "#": the
// word, and for #ifdef and #ifndef the blanks and the name after it, cut as the
// tokenizer would cut them (each token read from source starts the run of
// expansions afresh); a #define goes on in rawDefine. false, nothing read, for
// any other directive or form.
bool TCconvert::rawDirective() {
  const unsigned char* front = src_.raw();
  const unsigned char* end = src_.rawEnd();
  TCbyteRules::Syntax s = src_.syntax();
  // The word of most directive lines, by one compare of the bytes (a taken line
  // has readable bytes past its end).
  if (std::memcmp(front, "define", 6) == 0 && !TCbyteRules::isNameByte(front[6], s) &&
      !TCstring::isDroppedByte(front[6]) && end - front >= 6) {
    return rawDefine(front + 6);
  }
  const unsigned char* q = nameEnd(front, end, s);
  if (!q) return false;
  std::string_view word(reinterpret_cast<const char*>(front), static_cast<size_t>(q - front));
  if (word == "define") return rawDefine(q);
  if (word == "endif" || word == "else") {
    cond_.word = word == "endif" ? endifDirective() : elseDirective();
  } else if (word == "ifdef" || word == "ifndef") {
    const unsigned char* name = q;
    while (name < end && TCstring::isBlank(*name)) ++name;
    if (name == q || name == end || TCstring::isDroppedByte(*name)) return false;
    q = nameEnd(name, end, s);
    if (!q) return false;
    bool defined = macros_->entryAscii(reinterpret_cast<const char*>(name), static_cast<size_t>(q - name));
    cond_.word = ifdefWord(word == "ifdef", defined);
  } else {
    return false;
  }
  guard().restart();
  src_.moveRaw(q);
  return true;
}

uint32_t TCconvert::elseDirective() {
  uint32_t w = cond_.word;
  cond_.stack.push_back(w);
  if (w & CondOuterInactive) return CondElse | CondOuterInactive;
  return (w & CondActive) ? CondElse : (CondElse | CondActive);
}

uint32_t TCconvert::endifDirective() {
  uint32_t w = cond_.word;
  for (;;) {
    if (cond_.stack.empty()) return CondActive;
    uint32_t e = cond_.stack.back();
    cond_.stack.pop_back();
    if (w & CondKindMask) return cond_.stack.empty() ? CondActive : e;
    w = e;
  }
}
