// engine/TCconvert_rename.cpp: the token-reading side of rename markers and reserve
// pragmas; the tables in rename/ decide the names.
#include "engine/TCconvert.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/TCbyteRules.h"
#include "rename/TCrenameTable.h"
#include "text/TCnameKey.h"
#include "text/TCobjText.h"

namespace {

// "名前ファイルにない名前です %s :%d  \"%s\"\n": a names file older than the source.
const char kMsgNotInNames[] =
    "\x96\xBC\x91O\x83t\x83@\x83" "C\x83\x8B\x82\xC9\x82\xC8\x82\xA2\x96\xBC\x91O\x82\xC5\x82\xB7"
    " %s :%d  \"%s\"\n";
// "予約された名前です %s :%d  \"%s\"\n": a fixed name that this run reserves.
const char kMsgReservedName[] =
    "\x97\x5C\x96\xF1\x82\xB3\x82\xEA\x82\xBD\x96\xBC\x91O\x82\xC5\x82\xB7 %s :%d  \"%s\"\n";

bool isBlankOrControl(const TCstring& t) {
  int k = t.charClass(0);
  return k == TCstring::CharBlank || k == TCstring::CharControl;
}

}  // namespace

// The marker is in *tokenizerBuffer. The name is the first token after it that is
// neither a blank nor a line break; the blanks and line breaks after the name are
// kept, and the token after them, output as read, decides the name space: "(" for
// functions.
bool TCconvert::renameMarked(TCstring* tokenizerBuffer) {
  uint32_t marker = tokenizerBuffer->at(0);
  const TCstring* t = &nextToken();
  while (t->length() != 0 && isBlankOrControl(*t)) t = &nextToken();
  if (t->length() == 0) {
    tokenizerBuffer->dropFront(tokenizerBuffer->length());
    out_.clearNoted();
    return true;
  }
  // Kept as its key: the bytes the table looks up, without a copy of the codes.
  std::string source;
  TCnameKey::encode(*t, &source);
  TCstring tail;
  out_.clearNoted();
  for (;;) {
    t = &nextToken();
    tail.append(t);
    noteBreaks(*t);
    if (t->length() == 0 || !isBlankOrControl(*t)) break;
  }
  if (watch_.observer) {
    TCstring name;
    TCnameKey::decode(source, &name);
    watchMarker(marker, name, *t);
  }
  TCrenameTable* table = t->at(0) == '(' ? funcRenames_ : varRenames_;
  std::string_view newName = table->renameKey(source);
  if (newName.empty()) {
    TCstring name;
    TCnameKey::decode(source, &name);
    return refuseFixed(*table, name);
  }
  TCnameKey::decode(newName, tokenizerBuffer);
  tokenizerBuffer->append(&tail);
  return true;
}

// renameMarked straight from the raw bytes, where the scan of plain text stopped
// at the marker: an ASCII name right after it, the blanks and control codes after
// the name, and the ASCII token after those, which decides the name space and goes
// out as read, all on the line. true when it was read so: the new name and the
// tail went out. false, nothing read, where the tokens must be read (a name or a
// token that goes on to the next line, a comment, a byte decoding drops, a name
// the table refuses: the token path prints why).
bool TCconvert::rawRename(const unsigned char* marker) {
  using R = TCbyteRules;
  const unsigned char* end = src_.rawEnd();
  const unsigned char* name = marker + 1;
  if (name == end || !TCstring::isIdentifierStart(*name)) return false;
  R::Syntax s = src_.syntax();
  const unsigned char* q = R::nameEnd(name, end, s);
  const unsigned char* t = q;
  while (t < end && (R::kindOf(*t) == R::kBlank || R::kindOf(*t) == R::kControl)) ++t;
  if (t == end || *t >= 0x80 || R::opensComment(t[0], t[1])) return false;
  const unsigned char* after = R::asciiTokenEnd(t, end, s);
  if (!after || (after < end && TCstring::isDroppedByte(*after))) return false;
  TCrenameTable* table = *t == '(' ? funcRenames_ : varRenames_;
  std::string_view newName =
      table->renameKey(std::string_view(reinterpret_cast<const char*>(name), static_cast<size_t>(q - name)));
  if (newName.empty()) return false;
  emitRawBytes(marker);
  if (TCnameKey::isCodeForm(newName)) {
    TCstring codes;
    TCnameKey::decode(newName, &codes);
    out_.appendCodes(codes, codes.length());
  } else {
    out_.appendBytes(newName.data(), newName.size());
  }
  out_.appendBytes(reinterpret_cast<const char*>(q), static_cast<size_t>(after - q));
  // Every token read here started in source text.
  guard().restart();
  src_.setMarker(false);
  src_.setRaw(after);
  return true;
}

// Only a table with fixed names refuses a name: the names file lacks it, or this
// run reserves the name the file gives it.
bool TCconvert::refuseFixed(const TCrenameTable& table, const TCstring& name) const {
  std::string_view fixed = table.fixedName(&name);
  if (!fixed.empty()) {
    std::string bytes;
    TCnameKey::appendNarrow(fixed, &bytes);
    std::printf(kMsgReservedName, src_.input()->name(), src_.lineNumber(), bytes.c_str());
  } else {
    std::printf(kMsgNotInNames, src_.input()->name(), src_.lineNumber(), name.narrow());
  }
  return false;
}

// The tail's line breaks keep their own kind when the loop emits it: a marker
// names the line it ends, a line feed of replacement text the line of its use.
void TCconvert::noteBreaks(const TCstring& t) {
  if (src_.marker()) {
    out_.note(Break::Marker);
    return;
  }
  if (src_.literalLines() != 0 && isTextBlock(t)) {
    out_.noteLines(t, src_.literalLines());
    return;
  }
  Break kind = TClineSink::breakOf(t);
  for (uint32_t i = 0; i < t.length(); ++i) {
    if (t.at(i) == '\n') out_.note(kind);
  }
}

// A name that a fixed rename has already put into the output cannot be reserved
// any more: the run fails rather than let it meet an unmarked name of that text.
int TCconvert::reservePragma(int kind) {
  for (;;) {
    const TCstring& t = nextToken();
    if (t.length() == 0 || t.at(0) == '\n') return 1;
    if (!TCstring::isIdentifierStart(t.at(0))) continue;
    if (!reserveName(kind, t)) return 0;
  }
}

bool TCconvert::reserveName(int kind, const TCstring& name) {
  if ((kind != 2 && funcRenames_->isUsedFixedName(&name)) ||
      (kind != 1 && varRenames_->isUsedFixedName(&name))) {
    std::printf(kMsgReservedName, src_.input()->name(), src_.lineNumber(), name.narrow());
    return false;
  }
  if (kind != 2) funcRenames_->reserve(&name);
  if (kind != 1) varRenames_->reserve(&name);
  return true;
}
