// engine/TCconvert_closed.cpp: closed expansions. A call of a macro with parameters
// read from source bytes is usually expanded by text that needs nothing from
// outside itself: its arguments close on the line, and reading its result again
// (with the names, calls and line feeds in it) meets no comment, directive, marker,
// open literal or call whose list runs past the result. Such a call is expanded
// here in one step, as Shift-JIS bytes, straight to the output: the same bytes,
// line tags and guard counts the token loop gives when it reads the result again
// token by token. Anything else makes the attempt give up without a trace, and the
// call is expanded the ordinary way.
#include "engine/TCconvert.h"

#include <cstring>

#include "engine/TCbyteRules.h"
#include "text/TCdefTable.h"

namespace {

using R = TCbyteRules;

// How a byte of replacement text (whole characters, nothing decoding drops) starts
// a token.
enum ClosedAction : unsigned char {
  kPass,     // blanks, digits, half-width kana and symbols but the ones below: only
             // the class of the last one before a name or the end can matter
  kGiveUp,   // a code the token loop acts on: control codes but the line feed, #, $, @
  kName,     // a letter or the underscore
  kLead,     // a double-byte character: a run of them
  kQuote,    // opens a literal
  kSlash,
  kStar,
  kLineFeed,
  kDropped,  // never a character of its own
};

constexpr R::Row closedRow() {
  R::Row r{};
  r.fill(kPass);
  for (R::Kind k : {R::kControl, R::kHash, R::kMarker}) r[k] = kGiveUp;
  for (R::Kind k : {R::kUpper, R::kLower, R::kUnderscore}) r[k] = kName;
  r[R::kQuote] = kQuote;
  r[R::kSlash] = kSlash;
  r[R::kStar] = kStar;
  r[R::kLineFeed] = kLineFeed;
  r[R::kLead] = kLead;
  r[R::kDropped] = kDropped;
  return r;
}

constexpr R::SyntaxActions kClosed = R::syntaxActionsOf(closedRow());

// What cutting an argument list does at a byte.
enum ArgAction : unsigned char { kArgText, kArgOpen, kArgClose, kArgComma, kArgQuote, kArgSlash, kArgLead, kArgDropped };

constexpr R::Row argRow() {
  R::Row r{};
  r.fill(kArgText);
  r[R::kOpen] = kArgOpen;
  r[R::kClose] = kArgClose;
  r[R::kComma] = kArgComma;
  r[R::kQuote] = kArgQuote;
  r[R::kSlash] = kArgSlash;
  r[R::kLead] = kArgLead;
  r[R::kDropped] = kArgDropped;
  return r;
}

constexpr R::Actions kArg = R::actionsOf(argRow());

// Work and size past which an attempt gives up: the ordinary expansion then reads
// the text with every guard, and an attempt never costs more than a bounded
// multiple of what that reading costs.
const size_t kMaxClosedBytes = size_t(1) << 20;

// The code at p (whole characters only).
uint32_t codeAt(const unsigned char* p) {
  return TCstring::isLeadByte(*p) ? uint32_t(p[0]) << 8 | p[1] : p[0];
}

// The plain tokens of closed text from q (whole characters, nothing decoding
// drops): where the next name starts, or end; null at anything the token loop
// would act on. *lastStart follows the first code of the last token passed, and
// *lineFeeds is set at a line feed passed. In the modern syntax a "$" after a run
// gives up: only the token loop knows whether it goes on a run or marks a name.
template <R::Syntax S>
const unsigned char* closedRun(const unsigned char* q, const unsigned char* end, uint32_t* lastStart,
                               bool* lineFeeds) {
  const unsigned char (&at)[256] = kClosed[S].at;
  for (;;) {
    const unsigned char* run = q;
    while (q < end && at[*q] == kPass) ++q;
    if (q != run) *lastStart = q[-1];
    if (q == end) return q;
    unsigned char b = *q;
    const unsigned char* next = q + 1;
    switch (at[b]) {
      case kName:
        return q;
      case kLead:
        next = q + 2;
        while (next < end && TCstring::isLeadByte(*next)) next += 2;
        if (next > end) return nullptr;
        *lastStart = codeAt(q);
        break;
      case kQuote: {
        size_t n = R::literalBytes<S>(q, end);
        if (n == 0) return nullptr;
        next = q + n;
        *lastStart = b;
        break;
      }
      case kSlash:
        if (next < end && R::opensComment(b, *next)) return nullptr;
        *lastStart = b;
        break;
      case kStar:
        if (next < end && R::closesComment(b, *next)) ++next;  // the "*/" token
        *lastStart = b;
        break;
      case kLineFeed:
        // Control codes in a row are one token; a line feed alone ends the line.
        if (next < end && TCstring::classOf(*next) == TCstring::CharControl) return nullptr;
        *lineFeeds = true;
        *lastStart = b;
        break;
      default:
        return nullptr;
    }
    q = next;
  }
}

}  // namespace

// Cuts the argument list opened before p into arguments as collectArguments does
// (leading blanks go, empty arguments are dropped) and returns where the closing
// ")" ends, or null when the list does not close before end or holds a comment, a
// literal that does not close or a byte decoding drops.
template <R::Syntax S>
const unsigned char* TCconvert::closedArguments(const unsigned char* p, const unsigned char* end) {
  ClosedScratch& c = closed_;
  c.args.clear();
  const unsigned char* from = p;
  uint32_t pairs = 0;  // double-byte characters of the argument begun: its codes are
                       // its bytes less these, counted on the way
  int depth = 0;
  while (p < end) {
    while (p < end && kArg.at[*p] == kArgText) ++p;
    if (p == end) break;
    const unsigned char* next = p + 1;
    switch (kArg.at[*p]) {
      case kArgOpen:
        ++depth;
        break;
      case kArgClose:
      case kArgComma:
        if (depth == 0) {
          while (from < p && (*from == ' ' || *from == '\t')) ++from;
          uint32_t n = static_cast<uint32_t>(p - from);
          if (n != 0) c.args.push_back({from, n, n - pairs});
          from = next;
          pairs = 0;
          if (*p == ')') return next;
        } else if (*p == ')') {
          --depth;
        }
        break;
      case kArgQuote: {
        size_t n = R::literalBytes<S>(p, end);
        if (n == 0) return nullptr;
        pairs += static_cast<uint32_t>(n) - TCstring::countChars(reinterpret_cast<const char*>(p), n);
        next = p + n;
        break;
      }
      case kArgSlash:
        if (next < end && R::opensComment('/', *next)) return nullptr;
        break;
      case kArgLead:
        if (next == end) return nullptr;
        ++next;
        ++pairs;
        break;
      default:
        return nullptr;
    }
    p = next;
  }
  return nullptr;
}

// The result of a call with the arguments in closed_.args, by the definition's plan,
// into closed_.result; false when the plan cannot be read as bytes or the call
// would fail (the ordinary expansion then gives its message). Counts the call.
bool TCconvert::closedCall(const TCdefEntry* entry, ClosedCount* count) {
  const TCdefExpansion* plan = callPlan(entry);
  if (!plan->bytesExact) return false;
  ClosedScratch& c = closed_;
  if (argumentFault(*plan, static_cast<uint32_t>(c.args.size()))) return false;
  // The size first, then the pieces copied into place.
  const std::vector<uint32_t>& s = plan->byteSegments;
  size_t size = 0;
  uint64_t codes = 0;
  for (size_t i = 0; i < s.size(); i += 4) {
    if (s[i + 2] == 0) {
      size += s[i + 1] - s[i];
      codes += s[i + 3];
    } else {
      const ClosedArg& a = c.args[s[i + 2] - 1];
      size += a.length;
      codes += a.codes;
    }
  }
  if (size > kMaxClosedBytes) return false;
  std::string& r = c.result;
  r.resize(size);
  char* w = r.data();
  const char* value = plan->valueBytes.data();
  for (size_t i = 0; i < s.size(); i += 4) {
    const char* from;
    size_t n;
    if (s[i + 2] == 0) {
      from = value + s[i];
      n = s[i + 1] - s[i];
    } else {
      const ClosedArg& a = c.args[s[i + 2] - 1];
      from = reinterpret_cast<const char*>(a.bytes);
      n = a.length;
    }
    std::memcpy(w, from, n);
    w += n;
  }
  return count->add(1, codes);
}

// Puts n bytes in front of the text still to read.
void TCconvert::closedPrepend(const char* bytes, size_t n) {
  ClosedScratch& c = closed_;
  if (c.pos < n) {
    size_t live = c.text.size() - c.pos;
    size_t room = 2 * (live + n) + 256;
    std::string grown(room + live, '\0');
    std::memcpy(&grown[room], c.text.data() + c.pos, live);
    c.text.swap(grown);
    c.pos = room;
  }
  c.pos -= n;
  std::memcpy(&c.text[c.pos], bytes, n);
}

// Where reading closed text stands (see expandClosed).
struct TCconvert::ClosedRead {
  uint32_t lastStart = 0;  // first code of the last token read, 0: none may join
  size_t work = 0;
  // The text read from unsent on goes to the output as it stands (plain tokens,
  // names of nothing), appended in one piece when a defined name or the end
  // comes.
  size_t unsent = 0;
  bool enums = false;
};

// Reads closed_.text from closed_.pos as the token loop reads replacement text in
// front of text starting with the code `follow`, appending the output to the
// pending output. false when the text is not closed; the pending output may then
// hold part of the output.
template <R::Syntax S>
bool TCconvert::expandClosed(int follow, ClosedCount* count, bool* lineFeeds) {
  ClosedScratch& c = closed_;
  ClosedRead r;
  r.unsent = c.pos;
  r.enums = !enums_->empty();
  while (c.pos < c.text.size()) {
    const unsigned char* base = reinterpret_cast<const unsigned char*>(c.text.data());
    const unsigned char* end = base + c.text.size();
    const unsigned char* p = base + c.pos;
    // Plain tokens go out as they stand, up to the next name or the end.
    const unsigned char* q = closedRun<S>(p, end, &r.lastStart, lineFeeds);
    if (!q) return false;
    r.work += static_cast<size_t>(q - p);
    if (q == end) {
      c.pos = c.text.size();
      break;
    }
    if (!closedName<S>(q, follow, count, &r)) return false;
  }
  out_.append(c.text.data() + r.unsent, c.text.size() - r.unsent);
  return !(r.lastStart != 0 && R::joins(r.lastStart, follow, S));
}

// The name at q of the closed text: passed as text when it names nothing, else
// its known bytes go out or its expansion is put in front of the rest. false when
// the text is not closed.
template <R::Syntax S>
JMOLD_STEP bool TCconvert::closedName(const unsigned char* q, int follow, ClosedCount* count, ClosedRead* r) {
  ClosedScratch& c = closed_;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(c.text.data());
  const unsigned char* end = base + c.text.size();
  const unsigned char* after = R::nameEnd(q, end, S);
  size_t length = static_cast<size_t>(after - q);
  // A name at the end of the text may go on into what follows it.
  if (after == end && R::joins(*q, follow, S)) return false;
  c.pos = static_cast<size_t>(after - base);
  r->work += length;
  if (r->work > 4 * kMaxClosedBytes) return false;
  const char* chars = reinterpret_cast<const char*>(q);
  if (length == 4 && std::memcmp(chars, "enum", 4) == 0) return false;
  Definition d = definitionOfAscii(chars, length, r->enums);
  const TCdefEntry* e = d.entry;
  if (!e) {
    r->lastStart = *q;
    return true;
  }
  // Tokens before the name end at it, and go out before what it gives.
  out_.append(c.text.data() + r->unsent, static_cast<size_t>(q - (base + r->unsent)));
  r->unsent = c.pos;
  r->lastStart = 0;
  if (d.isEnum || !e->hasParams()) {
    int next = after < end ? static_cast<int>(codeAt(after)) : follow;
    const TCdefExpansion* x = nullptr;
    if (e->expandedBefore() || e->noteUse()) x = plainExpansion(e, 0);
    if (x && !(x->lastStart != 0 && R::joins(x->lastStart, next, S))) {
      if (!count->add(x->expansions, x->codes)) return false;
      out_.append(x->bytes);
      r->lastStart = x->lastStart;
      return true;
    }
    c.result.clear();
    if (e->inBytes()) {
      c.result.append(e->bytes(TCdefEntry::kValue));
    } else {
      std::u16string codes;
      if (!TCstring::narrowExactly(e->codes(TCdefEntry::kValue, &codes), &c.result)) return false;
    }
    if (!count->add(1, e->valueCodes())) return false;
  } else {
    // The next token must open the list, and the list must close in the text.
    if (after == end || *after != '(') return false;
    const unsigned char* close = closedArguments<S>(after + 1, end);
    if (!close) return false;
    if (!closedCall(e, count)) return false;
    c.pos = static_cast<size_t>(close - base);
  }
  if (c.result.size() + (c.text.size() - c.pos) > kMaxClosedBytes) return false;
  r->work += c.result.size();
  closedPrepend(c.result.data(), c.result.size());
  r->unsent = c.pos;
  return true;
}

// The call of entry whose name ends at `after` in the raw bytes of the line, expanded
// in one step when it is closed (see above). The name is a source token, so the run
// of expansions has started afresh. On success the raw bytes go on behind the call.
template <R::Syntax S>
bool TCconvert::emitClosedCall(const TCdefEntry* entry, const unsigned char* after) {
  const unsigned char* rawEnd = src_.rawEnd();
  // After a failed write the call is read token by token, which ends the run.
  if (after == rawEnd || *after != '(' || guard().writeFailed()) return false;
  const unsigned char* close = closedArguments<S>(after + 1, rawEnd);
  if (!close) return false;
  ClosedCount count(guard());
  if (!closedCall(entry, &count)) return false;
  ClosedScratch& c = closed_;
  if (c.text.size() < c.result.size() + 256) c.text.resize(c.result.size() + 256);
  c.pos = c.text.size();
  closedPrepend(c.result.data(), c.result.size());
  int follow = close < rawEnd ? src_.rawCodeAt(close) : '\n';
  size_t from = out_.size();
  int pendingLine = out_.pendingLine();
  out_.begin();
  bool lineFeeds = false;
  if (!expandClosed<S>(follow, &count, &lineFeeds)) {
    out_.giveBack(from, pendingLine);
    return false;
  }
  count.commit(&guard());
  src_.setRaw(close);
  if (lineFeeds) out_.completeLines(from, Break::Text);
  return true;
}

template bool TCconvert::emitClosedCall<R::kClassic>(const TCdefEntry*, const unsigned char*);
template bool TCconvert::emitClosedCall<R::kModern>(const TCdefEntry*, const unsigned char*);
