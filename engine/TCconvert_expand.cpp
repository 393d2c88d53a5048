// engine/TCconvert_expand.cpp: replaces enum constants and macros. The replacement
// is put in front of the current line, so the tokenizer reads it again and macros,
// directives and markers inside it act as if written in the source.
#include "engine/TCconvert.h"

#include <memory>
#include <string>

#include "engine/TCbyteRules.h"
#include "text/TCdefTable.h"

namespace {

using R = TCbyteRules;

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
  std::u16string_view value = known.entry->codes(TCdefEntry::kValue, &call_.value);
  if (known.isEnum || !known.entry->hasParams()) {
    int next = src_.codes().length() != 0 ? static_cast<int>(src_.codes().at(0)) : src_.codeAfterCodes();
    if (src_.fastPaths() && emitPlainExpansion(known.entry, next, true)) return Expansion::Replaced;
    if (!countExpansion(static_cast<uint32_t>(value.size()))) return Expansion::Failed;
    src_.codes().prepend(value);
    return Expansion::Replaced;
  }
  // Reading the call reads no directive, so the entry stays as it is meanwhile.
  if (nextToken().at(0) != '(') {
    printAt(kMsgNoParen);
    return Expansion::Failed;
  }
  collectArguments();
  TCstring& result = call_.result;
  result.dropFront(result.length());
  // A plan is made from the second call on, as the known bytes are.
  const char* fault = argumentFault(paramsOf(known.entry), call_.argCount);
  if (fault) {
    printAt(fault);
    return Expansion::Failed;
  }
  bool planned = src_.fastPaths() && (known.entry->expandedBefore() || known.entry->noteUse());
  if (planned) {
    substitute(value, *callPlan(known.entry), &result, guard().codesLeft());
  } else {
    bindParameters(paramsOf(known.entry));
    // Substitution stops as soon as the result outgrows what the size guard still
    // allows, so a value that repeats a long argument fails before it is built.
    substitute(value, &result, guard().codesLeft());
  }
  if (!countExpansion(result.length())) return Expansion::Failed;
  src_.codes().prepend(&result);
  return Expansion::Replaced;
}

// The replacement text would be read again as tokens in front of the rest of the
// line. When every token of it is plain text or a name whose own expansion is
// plain, its last token cannot take codes from what follows and the guards have
// room for all its expansions, emitting the known bytes and counting the
// expansions is all that reading it would do.
bool TCconvert::emitPlainExpansion(const TCdefEntry* entry, int next, bool countUse) {
  // Most definitions of a long list are used once or never, and their known bytes
  // would only cost memory: a first use goes out as the value's bytes when the
  // value is text without names, else it is expanded token by token.
  if (!entry->expandedBefore() && !entry->used()) {
    bool flat = emitFlatValue(entry, next);
    if (flat || countUse) entry->noteUse();
    return flat;
  }
  const TCdefExpansion* x = plainExpansion(entry, 0);
  if (!x) return false;
  if (!guard().fits(x->expansions, x->codes)) return false;
  if (x->lastStart != 0 && R::joins(x->lastStart, next, src_.syntax())) return false;
  guard().add(x->expansions, x->codes);
  out_.begin();
  out_.append(x->bytes);
  return true;
}

namespace {

// Nesting and size past which a value is expanded token by token, where the
// guards see every step.
const uint32_t kMaxPlainDepth = 32;
const size_t kMaxPlainBytes = 65536;

void appendNarrow(const char16_t* p, uint32_t n, std::string* out) {
  for (uint32_t i = 0; i < n; ++i) {
    char16_t c = p[i];
    if (c > 0xFF) out->push_back(static_cast<char>(c >> 8));
    out->push_back(static_cast<char>(c & 0xFF));
  }
}

// The end of the token at p[i] of a value that the token loop would only pass on,
// or 0 at a token it acts on: control codes (line feeds too), a directive, a
// marker, a comment, or a literal that does not close or holds a line feed. The
// value is codes, or bytes that decode to its codes exactly (every lead byte with
// its trail byte): a run of double-byte characters is then one token of pairs.
template <typename Code>
uint32_t plainTokenEnd(const Code* p, uint32_t i, uint32_t n, R::Syntax s) {
  uint32_t c = p[i], next = i + 1 < n ? p[i + 1] : 0;
  if (sizeof(Code) == 1 && TCstring::isLeadByte(static_cast<unsigned char>(c))) {
    while (i + 1 < n && TCstring::isLeadByte(static_cast<unsigned char>(p[i]))) i += 2;
    return i;
  }
  if (TCstring::classOf(c) == TCstring::CharControl || c == '#' || c == '$') return 0;
  if (c == '@' && s == R::kClassic) return 0;  // the modern "@" is a symbol
  if (R::opensComment(c, next)) return 0;
  if (c == '"' || c == '\'') {
    const Code* close = R::literalEnd(p + i, p + n, true, s);
    return close ? static_cast<uint32_t>(close - p) : 0;
  }
  if (R::closesComment(c, next)) return i + 2;
  return static_cast<uint32_t>(R::tokenEnd(p, i, n, s));
}

// Bytes that are each a code and a token of their own or part of a run of their
// class (blanks, digits, kana), which a value made of them alone gives as they
// are: the last token of such a value starts with a byte of the class of its
// last byte, and a "*" among them never meets a "/".
constexpr R::Row simpleRow() {
  R::Row r{};
  for (R::Kind k : {R::kBlank, R::kDigit, R::kKana, R::kSymbol, R::kOpen, R::kClose, R::kComma,
                    R::kBackslash, R::kStar}) {
    r[k] = 1;
  }
  return r;
}

constexpr R::Actions kSimple = R::actionsOf(simpleRow());

}  // namespace

// A value held as bytes that reading it as tokens would only pass on, with no
// name in it: one expansion, and its bytes are what the tokens would give.
bool TCconvert::emitFlatValue(const TCdefEntry* entry, int next) {
  if (!entry->inBytes()) return false;
  std::string_view bytes = entry->bytes(TCdefEntry::kValue);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  uint32_t n = static_cast<uint32_t>(bytes.size()), i = 0, lastStart = 0;
  while (i < n && kSimple.at[p[i]]) ++i;
  if (i == n && n != 0) {
    lastStart = p[n - 1];
    return emitFlatBytes(bytes, n, lastStart, next);
  }
  i = 0;
  while (i < n) {
    uint32_t end = plainTokenEnd(p, i, n, src_.syntax());
    if (end == 0 || TCstring::isIdentifierStart(p[i])) return false;
    lastStart = TCstring::isLeadByte(p[i]) ? uint32_t(p[i]) << 8 | p[i + 1] : p[i];
    i = end;
  }
  return emitFlatBytes(bytes, entry->valueCodes(), lastStart, next);
}

bool TCconvert::emitFlatBytes(std::string_view bytes, uint32_t codes, uint32_t lastStart, int next) {
  if (!guard().fits(1, codes)) return false;
  if (lastStart != 0 && R::joins(lastStart, next, src_.syntax())) return false;
  guard().add(1, codes);
  out_.appendBytes(bytes.data(), bytes.size());
  return true;
}

// What a value read as plain text gives so far.
struct TCconvert::PlainBuild {
  std::string bytes;
  uint32_t expansions = 1;
  uint64_t codes = 0;
  uint32_t lastStart = 0;
};

// Made once per entry and table state. While it is being made the entry already
// holds a result that is not plain, so a value that names itself, directly or
// not, is never plain.
const TCdefExpansion* TCconvert::plainExpansion(const TCdefEntry* entry, uint32_t depth) {
  std::unique_ptr<TCdefExpansion>& slot = entry->expansion;
  uint64_t mg = macros_->generation(), eg = enums_->generation();
  if (slot && slot->macroGeneration == mg && slot->enumGeneration == eg) {
    return slot->plain ? slot.get() : nullptr;
  }
  if (!slot) slot = std::make_unique<TCdefExpansion>();
  TCdefExpansion& x = *slot;
  x.macroGeneration = mg;
  x.enumGeneration = eg;
  R::Syntax s = src_.syntax();
  x.plain = false;
  x.planned = false;
  x.bytes.clear();
  if (depth > kMaxPlainDepth) return nullptr;
  std::u16string scratch;
  std::u16string_view value = entry->codes(TCdefEntry::kValue, &scratch);
  const char16_t* p = value.data();
  uint32_t n = static_cast<uint32_t>(value.size()), i = 0;
  PlainBuild build;
  build.codes = n;
  while (i < n) {
    uint32_t end = plainTokenEnd(p, i, n, s);
    if (end == 0) return nullptr;
    int named = TCstring::isIdentifierStart(p[i]) ? plainName(p, i, end, n, depth, &build) : 0;
    if (named < 0) return nullptr;
    if (named == 0) {
      appendNarrow(p + i, end - i, &build.bytes);
      build.lastStart = p[i];
    }
    i = end;
    if (build.bytes.size() > kMaxPlainBytes) return nullptr;
  }
  x.bytes = std::move(build.bytes);
  x.expansions = build.expansions;
  x.codes = build.codes;
  x.lastStart = build.lastStart;
  x.plain = true;
  return &x;
}

// The name p[i, end) of a value being read as plain text: 0 when it names nothing
// (it is text), 1 when its own plain expansion went into *build, -1 when the value
// is not plain.
int TCconvert::plainName(const char16_t* p, uint32_t i, uint32_t end, uint32_t n, uint32_t depth,
                         PlainBuild* build) {
  std::u16string_view name(p + i, end - i);
  if (name == u"enum") return -1;
  Definition d = definitionOf(name);
  if (!d.entry) return 0;
  if (!d.isEnum && d.entry->hasParams()) return -1;
  const TCdefExpansion* nested = plainExpansion(d.entry, depth + 1);
  if (!nested) return -1;
  if (nested->lastStart != 0 && end < n && R::joins(nested->lastStart, p[end], src_.syntax())) return -1;
  build->bytes += nested->bytes;
  build->expansions += nested->expansions;
  build->codes += nested->codes;
  // Tokens before a name end at it: only the name's own last token may join.
  build->lastStart = nested->lastStart;
  if (build->bytes.size() > kMaxPlainBytes || build->expansions > kMaxRun) return -1;
  return 1;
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
    // Source text behind the call is read as bytes as far as it can be; what is
    // left there (a comment, a literal going on to the next line, a byte that
    // decoding drops) is decoded and read as codes.
    if (src_.codes().length() == 0 && src_.hasRaw()) {
      if (collectRawArguments(&depth)) return;
      if (src_.codes().length() == 0) src_.materialize();
    }
    // Text that is neither a parenthesis, a comma, a literal nor a comment joins
    // the argument as it stands, without going through the tokens one by one.
    uint32_t last = 0, plain = src_.fastPaths() ? scanPlain(true, &last, nullptr) : 0;
    if (plain != 0) {
      arg.appendSlice(src_.codes(), 0, plain);
      src_.dropTokens(plain, last);
    }
    const TCstring& t = nextToken();
    if (t.length() == 0) return;
    uint32_t c = t.at(0);
    if (depth == 0 && (c == ')' || c == ',')) {
      keepArgument();
      if (c == ')') return;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    arg.append(&t);
  }
}

// Ends the argument begun: kept without its leading blanks, dropped when nothing
// else is left.
void TCconvert::keepArgument() {
  TCstring& arg = call_.arg;
  uint32_t lead = 0;
  while (TCstring::isBlank(arg.at(lead))) ++lead;
  if (lead < arg.length()) {
    if (call_.argCount == call_.args.size()) call_.args.emplace_back();
    TCstring& kept = call_.args[call_.argCount++];
    kept.dropFront(kept.length());
    kept.appendSlice(arg, lead, arg.length());
  }
  arg.dropFront(arg.length());
}

// collectArguments over the raw bytes of the line: the tokens' text joins the
// argument as decoded codes, as reading them one by one would add it. Stops at
// the end of the bytes and before a comment, a literal that does not close on the
// line or a byte decoding drops next to a "/" or "*". true when the call's ")" was
// read.
bool TCconvert::collectRawArguments(int* depth) {
  TCstring& arg = call_.arg;
  const unsigned char* p = src_.raw();
  const unsigned char* end = src_.rawEnd();
  const unsigned char* from = p;
  while (p < end) {
    const unsigned char* next = p + 1;
    switch (R::kindOf(*p)) {
      case R::kOpen:
        ++*depth;
        break;
      case R::kClose:
      case R::kComma:
        if (*depth != 0) {
          if (*p == ')') --*depth;
          break;
        }
        arg.append(reinterpret_cast<const char*>(from), static_cast<size_t>(p - from));
        keepArgument();
        from = next;
        if (*p == ')') {
          src_.passRaw(next);
          return true;
        }
        break;
      case R::kQuote: {
        size_t n = R::literalBytes(p, end, src_.syntax());
        if (n == 0) return endRawArguments(from, p);
        next = p + n;
        break;
      }
      case R::kSlash:
      case R::kStar:
        if (next < end && (R::opensComment(*p, *next) || TCstring::isDroppedByte(*next))) {
          return endRawArguments(from, p);
        }
        // "*/" is one token: its "/" opens no comment with what follows.
        if (next < end && R::closesComment(*p, *next)) ++next;
        break;
      case R::kLead:
        if (next < end) ++next;
        break;
      default:
        break;
    }
    p = next;
  }
  return endRawArguments(from, p);
}

// collectRawArguments stops at p before the call's ")": the text from `from` joins
// the argument begun.
bool TCconvert::endRawArguments(const unsigned char* from, const unsigned char* p) {
  call_.arg.append(reinterpret_cast<const char*>(from), static_cast<size_t>(p - from));
  src_.passRaw(p);  // every token here started in source text
  return false;
}

// The parameter list of a definition with parameters, parsed when it is defined
// (or on first need, for a definition made another way). Blanks and "(" are
// skipped anywhere in a name; "," passes to the next name; the list ends with the
// first empty name at its ")" or its end.
TCdefExpansion& TCconvert::parseParams(const TCdefEntry* entry) {
  std::unique_ptr<TCdefExpansion>& slot = entry->expansion;
  if (!slot) slot = std::make_unique<TCdefExpansion>();
  TCdefExpansion& x = *slot;
  x.paramNames.clear();
  x.paramAtClose.clear();
  std::u16string scratch;
  std::u16string_view params = entry->codes(TCdefEntry::kParams, &scratch);
  uint32_t pos = 0, length = static_cast<uint32_t>(params.size());
  for (;;) {
    std::u16string name;
    while (pos < length) {
      uint32_t c = params[pos];
      if (c == ')') break;
      ++pos;
      if (c == ',') break;
      if (!TCstring::isBlank(c) && c != '(') name.push_back(static_cast<char16_t>(c));
    }
    bool atClose = pos >= length || params[pos] == ')';
    bool last = atClose && name.empty();
    x.paramNames.push_back(std::move(name));
    x.paramAtClose.push_back(atClose);
    if (last) break;
  }
  x.paramsParsed = true;
  x.planned = false;  // the plan's segments name the parameters by their place
  return x;
}

// The argument check of every way a call is expanded: null when n arguments bind
// the parameter list, else the message of the fault. The names are bound in order;
// when the arguments are used up while names remain, or a name is empty while an
// argument remains (more arguments than names, or an empty name in the list),
// the call is wrong.
const char* TCconvert::argumentFault(const TCdefExpansion& params, uint32_t n) {
  for (uint32_t k = 0;; ++k) {
    bool empty = params.paramNames[k].empty();
    if (k == n && params.paramAtClose[k] && empty) return nullptr;
    if (k >= n) return kMsgTooFew;
    if (empty) return kMsgMismatch;
  }
}

// The call plan of a definition with parameters, made once per table state: every
// name of the value that names a parameter tied to the argument the last binding
// of that name gives.
const TCdefExpansion* TCconvert::callPlan(const TCdefEntry* entry) {
  TCdefExpansion& x = paramsOf(entry);
  uint64_t mg = macros_->generation(), eg = enums_->generation();
  if (x.macroGeneration == mg && x.enumGeneration == eg && x.planned) return &x;
  if (x.macroGeneration != mg || x.enumGeneration != eg) x.plain = false;
  x.macroGeneration = mg;
  x.enumGeneration = eg;
  R::Syntax s = src_.syntax();
  x.segments.clear();
  std::u16string scratch;
  std::u16string_view value = entry->codes(TCdefEntry::kValue, &scratch);
  const char16_t* p = value.data();
  uint32_t n = static_cast<uint32_t>(value.size()), i = 0, textFrom = 0;
  size_t bound = x.paramNames.size() - 1;  // the names a successful call binds
  while (i < n) {
    if (!TCstring::isIdentifierStart(p[i])) {
      while (i < n && !TCstring::isIdentifierStart(p[i])) ++i;
      continue;
    }
    uint32_t begin = i;
    i = static_cast<uint32_t>(R::tokenEnd(p, i, n, s));
    std::u16string_view word(p + begin, i - begin);
    size_t arg = bound;
    for (size_t k = bound; k-- > 0;) {
      if (x.paramNames[k] == word) {
        arg = k;
        break;
      }
    }
    if (arg == bound) continue;
    if (begin > textFrom) x.segments.insert(x.segments.end(), {textFrom, begin, 0});
    x.segments.insert(x.segments.end(), {begin, i, static_cast<uint32_t>(arg) + 1});
    textFrom = i;
  }
  if (n > textFrom) x.segments.insert(x.segments.end(), {textFrom, n, 0});
  planBytes(value, &x);
  x.planned = true;
  return &x;
}

// The byte form of a plan's segments, for closed expansions.
void TCconvert::planBytes(std::u16string_view value, TCdefExpansion* x) {
  x->valueBytes.clear();
  x->byteSegments.clear();
  x->bytesExact = TCstring::narrowExactly(value, &x->valueBytes);
  if (!x->bytesExact) return;
  const char16_t* p = value.data();
  uint32_t n = static_cast<uint32_t>(value.size()), code = 0, byte = 0;
  for (size_t i = 0; i < x->segments.size(); i += 3) {
    uint32_t begin = x->segments[i], end = x->segments[i + 1];
    while (code < begin) byte += p[code++] > 0xFF ? 2 : 1;
    uint32_t from = byte;
    while (code < end && code < n) byte += p[code++] > 0xFF ? 2 : 1;
    x->byteSegments.insert(x->byteSegments.end(), {from, byte, x->segments[i + 2], end - begin});
  }
}

// substitute() by the plan: the same result, with the same stop once it has
// outgrown the limit.
void TCconvert::substitute(std::u16string_view value, const TCdefExpansion& plan, TCstring* result,
                           uint64_t limit) const {
  const std::vector<uint32_t>& s = plan.segments;
  for (size_t i = 0; i < s.size() && result->length() <= limit; i += 3) {
    if (s[i + 2] == 0) {
      result->append(value.substr(s[i], s[i + 1] - s[i]));
    } else {
      result->append(&call_.args[s[i + 2] - 1]);
    }
  }
}

// Binds the parameter names to the arguments in order (argumentFault has passed
// the call).
void TCconvert::bindParameters(const TCdefExpansion& params) {
  call_.nameCount = 0;
  call_.index.clear();
  for (uint32_t k = 0; k < call_.argCount; ++k) bind(params.paramNames[k], k);
}

void TCconvert::bind(std::u16string_view name, uint32_t arg) {
  for (uint32_t i = 0; i < call_.nameCount && call_.nameCount <= kScanLimit; ++i) {
    if (call_.names[i].view() == name) {
      call_.argOf[i] = arg;
      return;
    }
  }
  if (call_.nameCount > kScanLimit) {
    auto it = call_.index.find(name);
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
  TCstring& kept = call_.names[slot];
  kept.dropFront(kept.length());
  kept.append(name);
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
void TCconvert::substitute(std::u16string_view value, TCstring* result, uint64_t limit) const {
  uint32_t i = 0, length = static_cast<uint32_t>(value.size());
  const char16_t* p = value.data();
  while (i < length && result->length() <= limit) {
    uint32_t begin = i;
    if (!TCstring::isIdentifierStart(p[i])) {
      while (i < length && !TCstring::isIdentifierStart(p[i])) ++i;
      result->append(value.substr(begin, i - begin));
      continue;
    }
    i = static_cast<uint32_t>(R::tokenEnd(p, i, length, src_.syntax()));
    const TCstring* bound = boundArgument(std::u16string_view(p + begin, i - begin));
    if (bound) {
      result->append(bound);
    } else {
      result->append(value.substr(begin, i - begin));
    }
  }
}
