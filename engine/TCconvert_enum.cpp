// engine/TCconvert_enum.cpp: enum { A, B = 5, C }; blocks become numbered constants
// in the run's enum-constant table. The block leaves nothing in the output.
#include "engine/TCconvert.h"

#include <cstdio>

#include "text/TCdefTable.h"

namespace {

// "enum文が不正です %s :%d\n"
const char kMsgBadEnum[] = "enum\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7 %s :%d\n";

}  // namespace

bool TCconvert::enumBlock() {
  for (;;) {
    const TCstring& t = nextToken();
    if (t.length() == 0) {
      printAt(kMsgBadEnum);
      return false;
    }
    if (t.is("{")) break;
  }
  uint32_t counter = 0;  // unsigned: the count wraps in 32 bits without overflow
  TCstring name, valueText, token;
  bool inValue = false;
  uint64_t replaced = 0;  // codes of the values that replaced names, in this block
  for (;;) {
    token.assign(&nextToken());
    if (token.length() == 0) {
      printAt(kMsgBadEnum);
      return false;
    }
    uint32_t c = token.at(0);
    if (TCstring::classOf(c) == TCstring::CharControl) continue;
    if (!(cond_.word & CondActive) && c != '#') continue;
    if (c == '#') {
      // Only the conditional words act inside a block.
      conditionalDirective(nextToken());
      continue;
    }
    bool isComma = token.is(","), isClose = token.is("}");
    if ((isComma || isClose) && name.length() != 0) {
      if (inValue) counter = static_cast<uint32_t>(valueText.toInt(0));
      char text[16];
      std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(counter));
      TCstring number(text);
      enums_->add(&name, nullptr, &number);
      ++counter;
      name.dropFront(name.length());
      valueText.dropFront(valueText.length());
      inValue = false;
    }
    if (isClose) {
      for (;;) {
        const TCstring& s = nextToken();
        if (s.length() == 0) {
          printAt(kMsgBadEnum);
          return false;
        }
        if (s.is(";")) return true;
      }
    }
    if (isComma) continue;
    if (token.is("=")) {
      inValue = true;
    } else if (!inValue) {
      if (TCstring::isIdentifierStart(c)) name.assign(&token);
    } else if (TCstring::isIdentifierStart(c) || TCstring::classOf(c) == TCstring::CharDigit) {
      // Names are replaced once by their stored text, macros first.
      const TCdefEntry* e = macros_->entry(token.view());
      if (!e || e->valueLength == 0) e = enums_->entry(token.view());
      if (e && e->valueLength != 0) {
        // Each name is source text, but its value need not be: a long macro
        // named many times counts toward the size guard as the text grows.
        replaced += e->valueLength;
        if (!withinRunLimit(replaced)) return false;
        valueText.append(e->value());
      } else {
        valueText.append(&token);
      }
    }
  }
}
