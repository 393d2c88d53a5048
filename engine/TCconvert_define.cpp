// engine/TCconvert_define.cpp: #define, with and without a parameter list, and
// values continued over lines by a backslash as the line's last code.
#include "engine/TCconvert.h"

#include "text/TCdefTable.h"

// The loop has read "#", "define" and the blank after it; the next token is the name.
bool TCconvert::defineDirective() {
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
  macros_->add(&name, &params, &value);
  // The parameter list is parsed once, here: every call checks and binds by it.
  const TCdefEntry* entry = params.length() != 0 ? macros_->entry(name.view()) : nullptr;
  if (entry) parseParams(entry);
  return true;
}
