// engine/TCconvert_expand.cpp: replaces enum constants and macros. The replacement
// is put in front of the current line, so the tokenizer reads it again and macros,
// directives and markers inside it act as if written in the source.
#include "engine/TCconvert.h"

#include "text/TCdefTable.h"

namespace {

// "#define()文が不正です %s :%d\n"
const char kMsgNoParen[] = "#define()\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7 %s :%d\n";
// "#define()文が不正です(引数の数が一致しません) %s :%d\n"
const char kMsgTooFew[] =
    "#define()\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7(\x88\xF8\x90\x94\x82\xCC\x90\x94"
    "\x82\xAA\x88\xEA\x92v\x82\xB5\x82\xDC\x82\xB9\x82\xF1) %s :%d\n";
// "#define()文が不正です(引数が一致しません) %s :%d\n"
const char kMsgMismatch[] =
    "#define()\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7(\x88\xF8\x90\x94\x82\xAA\x88\xEA"
    "\x92v\x82\xB5\x82\xDC\x82\xB9\x82\xF1) %s :%d\n";

// Up to this many parameter names are found by a scan; more get an index.
const uint32_t kScanLimit = 16;

}  // namespace

TCconvert::Expansion TCconvert::expandIdentifier(const TCstring* tokenizerBuffer, Definition known) {
  if (!known.entry) known = definitionOf(tokenizerBuffer->view());
  if (!known.entry) return Expansion::NotDefined;
  const TCstring* value = &known.entry->value;
  const TCstring* params = &known.entry->params;
  if (known.isEnum || params->length() == 0) {
    if (!countExpansion(value->length())) return Expansion::Failed;
    line_.prepend(value);
    return Expansion::Replaced;
  }
  // Reading the call reads no directive, so the entry stays as it is meanwhile.
  if (nextToken().at(0) != '(') {
    printAt(kMsgNoParen);
    return Expansion::Failed;
  }
  collectArguments();
  if (!bindParameters(*params)) return Expansion::Failed;
  TCstring& result = call_.result;
  result.dropFront(result.length());
  // Substitution stops as soon as the result outgrows what the size guard still
  // allows, so a value that repeats a long argument fails before it is built.
  substitute(*value, &result, kMaxRunCodes - runCodes_);
  if (!countExpansion(result.length())) return Expansion::Failed;
  line_.prepend(&result);
  return Expansion::Replaced;
}

// Reads up to the ")" that closes the call. Commas and parentheses nested inside
// parentheses belong to the argument; leading blanks go, and arguments left empty
// are dropped. The end of the input ends the list, dropping the argument begun.
void TCconvert::collectArguments() {
  TCstring& arg = call_.arg;
  arg.dropFront(arg.length());
  call_.argCount = 0;
  int depth = 0;
  for (;;) {
    // Text that is neither a parenthesis, a comma, a literal nor a comment joins
    // the argument as it stands, without going through the tokens one by one.
    uint32_t last = 0, plain = fastPaths_ ? scanPlain(true, &last, nullptr) : 0;
    if (plain != 0) {
      arg.appendSlice(line_, 0, plain);
      takePlain(plain, last);
    }
    const TCstring& t = nextToken();
    if (t.length() == 0) return;
    uint32_t c = t.at(0);
    if (depth == 0 && (c == ')' || c == ',')) {
      uint32_t lead = 0;
      while (TCstring::isBlank(arg.at(lead))) ++lead;
      if (lead < arg.length()) {
        if (call_.argCount == call_.args.size()) call_.args.emplace_back();
        TCstring& kept = call_.args[call_.argCount++];
        kept.dropFront(kept.length());
        kept.appendSlice(arg, lead, arg.length());
      }
      arg.dropFront(arg.length());
      if (c == ')') return;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    arg.append(&t);
  }
}

// Binds the names of the parameter text "(a, b)" to the arguments in order. Blanks
// and "(" are skipped anywhere in a name; "," passes to the next name.
bool TCconvert::bindParameters(const TCstring& params) {
  uint32_t pos = 0, length = params.length();
  uint32_t k = 0, n = call_.argCount;
  call_.nameCount = 0;
  call_.index.clear();
  TCstring& name = call_.name;
  for (;;) {
    name.dropFront(name.length());
    while (pos < length) {
      uint32_t c = params.at(pos);
      if (c == ')') break;
      ++pos;
      if (c == ',') break;
      if (!TCstring::isBlank(c) && c != '(') name.append(c);
    }
    bool atClose = pos >= length || params.at(pos) == ')';
    if (k == n && atClose && name.length() == 0) return true;
    if (k >= n) {
      printAt(kMsgTooFew);
      return false;
    }
    if (name.length() == 0) {
      printAt(kMsgMismatch);
      return false;
    }
    bind(name, k);
    ++k;
  }
}

void TCconvert::bind(const TCstring& name, uint32_t arg) {
  for (uint32_t i = 0; i < call_.nameCount && call_.nameCount <= kScanLimit; ++i) {
    if (call_.names[i].equals(name)) {
      call_.argOf[i] = arg;
      return;
    }
  }
  if (call_.nameCount > kScanLimit) {
    auto it = call_.index.find(name.view());
    if (it != call_.index.end()) {
      call_.argOf[it->second] = arg;
      return;
    }
  }
  uint32_t slot = call_.nameCount++;
  if (slot == call_.names.size()) {
    call_.names.emplace_back();
    call_.argOf.push_back(0);
  }
  call_.names[slot].assign(&name);
  call_.argOf[slot] = arg;
  if (call_.nameCount == kScanLimit + 1) {
    for (uint32_t i = 0; i < call_.nameCount; ++i) call_.index.emplace(call_.names[i].view(), i);
  } else if (call_.nameCount > kScanLimit + 1) {
    call_.index.emplace(call_.names[slot].view(), slot);
  }
}

const TCstring* TCconvert::boundArgument(std::u16string_view name) const {
  if (call_.nameCount > kScanLimit) {
    auto it = call_.index.find(name);
    return it == call_.index.end() ? nullptr : &call_.args[call_.argOf[it->second]];
  }
  for (uint32_t i = 0; i < call_.nameCount; ++i) {
    if (call_.names[i].view() == name) return &call_.args[call_.argOf[i]];
  }
  return nullptr;
}

// Every identifier of the value that names a parameter gives way to its argument;
// literals are not looked into, so a parameter inside quotes is replaced too.
// Stops once the result holds more than limit codes.
void TCconvert::substitute(const TCstring& value, TCstring* result, uint64_t limit) const {
  uint32_t i = 0, length = value.length();
  const char16_t* p = value.data();
  while (i < length && result->length() <= limit) {
    uint32_t begin = i;
    if (!TCstring::isIdentifierStart(p[i])) {
      while (i < length && !TCstring::isIdentifierStart(p[i])) ++i;
      result->appendSlice(value, begin, i);
      continue;
    }
    while (i < length && TCstring::isIdentifierPart(p[i])) ++i;
    const TCstring* bound = boundArgument(std::u16string_view(p + begin, i - begin));
    if (bound) {
      result->append(bound);
    } else {
      result->appendSlice(value, begin, i);
    }
  }
}
