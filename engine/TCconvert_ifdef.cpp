// engine/TCconvert_ifdef.cpp: #ifdef, #ifndef, #else and #endif. Every one of the
// first three saves the word it replaces; #endif unwinds the #else words back to
// the word saved by the #ifdef or #ifndef that opened the section.
#include "engine/TCconvert.h"

#include "text/TCdefTable.h"

// word is read before the directive reads on, so it may be the tokenizer's buffer.
bool TCconvert::conditionalDirective(const TCstring& word) {
  if (word.is("endif")) {
    condWord_ = endifDirective();
  } else if (word.is("else")) {
    condWord_ = elseDirective();
  } else if (word.is("ifdef") || word.is("ifndef")) {
    condWord_ = ifdefDirective(word.is("ifdef"));
  } else {
    return false;
  }
  return true;
}

uint32_t TCconvert::ifdefDirective(bool isIfdef) {
  nextToken();
  const TCstring& name = nextToken();
  uint32_t w = condWord_;
  condStack_.push_back(w);
  uint32_t word = isIfdef ? CondIfdef : CondIfndef;
  if (!(w & CondActive)) return word | CondOuterInactive;
  // Only macros count: an enum constant is never defined for #ifdef.
  bool defined = macros_->contains(name.view());
  if (defined == isIfdef) word |= CondActive;
  return word;
}

uint32_t TCconvert::elseDirective() {
  uint32_t w = condWord_;
  condStack_.push_back(w);
  if (w & CondOuterInactive) return CondElse | CondOuterInactive;
  return (w & CondActive) ? CondElse : (CondElse | CondActive);
}

uint32_t TCconvert::endifDirective() {
  uint32_t w = condWord_;
  for (;;) {
    if (condStack_.empty()) return CondActive;
    uint32_t e = condStack_.back();
    condStack_.pop_back();
    if (w & CondKindMask) return condStack_.empty() ? CondActive : e;
    w = e;
  }
}
