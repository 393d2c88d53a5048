// engine/TCconvert_enum.cpp: enum { A, B = 5, C }; blocks become numbered constants
// in the run's enum-constant table. The block leaves nothing in the output.
#include "engine/TCconvert.h"

#include <cstdio>
#include <string>

#include "text/TCdefTable.h"

namespace {

// "enum文が不正です %s :%d\n"
const char kMsgBadEnum[] = "enum\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7 %s :%d\n";

}  // namespace

// What one block has read so far.
struct TCconvert::EnumBlock {
  uint32_t counter = 0;  // unsigned: the count wraps in 32 bits without overflow
  TCstring name, valueText;
  bool inValue = false;
  uint64_t replaced = 0;  // codes of the values that replaced names, in this block
};

bool TCconvert::enumBlock() { return enumSkipTo("{", watchesClassic()) && enumBody(); }

// The text after "enum" is read ahead with the lines it ends held by the sink: it
// goes out as the token loop would have written it when a name follows, and is
// dropped with the word when the block it starts is a constant block.
bool TCconvert::enumStart(bool* javaEnum) {
  size_t size = out_.size();
  int pendingLine = out_.pendingLine();
  out_.hold();
  out_.emit(token_);
  for (;;) {
    const TCstring& t = nextToken();
    int k = t.charClass(0);
    if (t.length() == 0 || (k != TCstring::CharBlank && k != TCstring::CharControl)) break;
    if (t.at(0) == '\n') {
      out_.endLine(src_.marker() ? Break::Marker : Break::Text);
    } else {
      out_.emit(t);
    }
  }
  *javaEnum = TCstring::isIdentifierStart(token_.at(0));
  if (*javaEnum) {
    out_.release();
    return true;
  }
  out_.dropHeld(size, pendingLine);
  if (!token_.is("{") && !enumSkipTo("{")) return false;
  return enumBody();
}

// The constants of a block whose "{" has been read, up to the ";" after its "}".
bool TCconvert::enumBody() {
  EnumBlock block;
  TCstring token;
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
    if ((isComma || isClose) && block.name.length() != 0) storeEnumConstant(&block);
    if (isClose) return enumSkipTo(";");
    if (isComma) continue;
    if (token.is("=")) {
      block.inValue = true;
    } else if (!block.inValue) {
      if (TCstring::isIdentifierStart(c)) block.name.assign(&token);
    } else if (!enumValueToken(token, &block)) {
      return false;
    }
  }
}

// Drops tokens up to and including one that is the text; false (with the block's
// message) when the input ends first. With watchName, a name as the first token
// that is not a blank is reported: current Java's enum declaration.
bool TCconvert::enumSkipTo(const char* text, bool watchName) {
  for (;;) {
    const TCstring& t = nextToken();
    if (t.length() == 0) {
      printAt(kMsgBadEnum);
      return false;
    }
    if (watchName && TCstring::classOf(t.at(0)) > TCstring::CharBlank) {
      std::string name;
      t.appendNarrowTo(&name);
      if (TCstring::isIdentifierStart(t.at(0))) observe(TCobserver::Fact::JavaEnum, src_.lineNumber(), name);
      watchName = false;
    }
    if (t.is(text)) return true;
  }
}

// Stores the constant read, with its value or the next number, and starts the next.
void TCconvert::storeEnumConstant(EnumBlock* block) {
  if (block->inValue) block->counter = static_cast<uint32_t>(block->valueText.toInt(0));
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(block->counter));
  TCstring number(text);
  enums_->add(&block->name, nullptr, &number);
  ++block->counter;
  block->name.dropFront(block->name.length());
  block->valueText.dropFront(block->valueText.length());
  block->inValue = false;
}

// A token after "=": names and numbers join the value text, a name as its stored
// text once (macros first); everything else is dropped. false (with the size
// guard's message) when the stored texts grow too long.
bool TCconvert::enumValueToken(const TCstring& token, EnumBlock* block) {
  uint32_t c = token.at(0);
  if (!TCstring::isIdentifierStart(c) && TCstring::classOf(c) != TCstring::CharDigit) return true;
  const TCdefEntry* e = macros_->entry(token.view());
  if (!e || e->valueEmpty()) e = enums_->entry(token.view());
  if (!e || e->valueEmpty()) {
    block->valueText.append(&token);
    return true;
  }
  // Each name is source text, but its value need not be: a long macro named many
  // times counts toward the size guard as the text grows.
  block->replaced += e->valueCodes();
  if (!withinRunLimit(block->replaced)) return false;
  if (e->inBytes()) {
    std::string_view bytes = e->bytes(TCdefEntry::kValue);
    block->valueText.append(bytes.data(), bytes.size());
  } else {
    std::u16string unused;
    block->valueText.append(e->codes(TCdefEntry::kValue, &unused));
  }
  return true;
}
