// engine/TCconvert_rename.cpp: the token-reading side of rename markers and reserve
// pragmas; the tables in rename/ decide the names.
#include "engine/TCconvert.h"

#include "rename/TCrenameTable.h"

namespace {

bool isBlankOrControl(const TCstring& t) {
  int k = t.charClass(0);
  return k == TCstring::CharBlank || k == TCstring::CharControl;
}

}  // namespace

// The marker is in *tokenizerBuffer. The name is the first token after it that is
// neither a blank nor a line break; the blanks and line breaks after the name are
// kept, and the token after them, output as read, decides the name space: "(" for
// functions.
void TCconvert::renameMarked(TCstring* tokenizerBuffer) {
  const TCstring* t = &nextToken();
  while (t->length() != 0 && isBlankOrControl(*t)) t = &nextToken();
  if (t->length() == 0) {
    tokenizerBuffer->dropFront(tokenizerBuffer->length());
    renameBreaks_.clear();
    return;
  }
  TCstring name(*t);
  TCstring tail;
  renameBreaks_.clear();
  for (;;) {
    t = &nextToken();
    tail.append(t);
    noteBreaks(*t);
    if (t->length() == 0 || !isBlankOrControl(*t)) break;
  }
  TCrenameTable* table = t->at(0) == '(' ? funcRenames_ : varRenames_;
  tokenizerBuffer->assign(table->rename(&name));
  tokenizerBuffer->append(&tail);
}

// The tail's line breaks keep their own kind when the loop emits it: a marker
// names the line it ends, a line feed of replacement text the line of its use.
void TCconvert::noteBreaks(const TCstring& t) {
  if (marker_) {
    renameBreaks_.push_back(Break::Marker);
    return;
  }
  Break kind = breakOf(t);
  for (uint32_t i = 0; i < t.length(); ++i) {
    if (t.at(i) == '\n') renameBreaks_.push_back(kind);
  }
}

int TCconvert::reservePragma(int kind) {
  for (;;) {
    const TCstring& t = nextToken();
    if (t.length() == 0 || t.at(0) == '\n') return 1;
    if (!TCstring::isIdentifierStart(t.at(0))) continue;
    if (kind != 2) funcRenames_->reserve(&t);
    if (kind != 1) varRenames_->reserve(&t);
  }
}
