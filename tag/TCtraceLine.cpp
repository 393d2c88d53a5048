// tag/TCtraceLine.cpp: the grammar of the lines the trace filter reads: javac's
// and Maven's diagnostic first lines, "symbol:" lines in English and Japanese, and
// stack-trace frames, each found after a build tool's tags.
#include "tag/TCtraceLine.h"

#include "text/TCencoding.h"
#include "text/TCstring.h"

namespace {

// More digits than this are no line number of a converted file.
const size_t kMaxDigits = 10;

// The words of javac's "cannot find symbol" block, in English and in Japanese as
// UTF-8 and as Shift-JIS bytes, as javac prints them in either console encoding.
struct SymbolWords {
  std::string_view label;     // "symbol:" / "シンボル:"
  std::string_view method;    // "method" / "メソッド"
  std::string_view variable;  // "variable" / "変数"
};
const SymbolWords kEnglish = {"symbol:", "method", "variable"};
const SymbolWords kJapaneseUtf8 = {
    "\xE3\x82\xB7\xE3\x83\xB3\xE3\x83\x9C\xE3\x83\xAB:",  // "シンボル:"
    "\xE3\x83\xA1\xE3\x82\xBD\xE3\x83\x83\xE3\x83\x89",   // "メソッド"
    "\xE5\xA4\x89\xE6\x95\xB0",                           // "変数"
};
const SymbolWords kJapaneseSjis = {
    "\x83\x56\x83\x93\x83\x7B\x83\x8B:",  // "シンボル:"
    "\x83\x81\x83\x5C\x83\x62\x83\x68",   // "メソッド"
    "\x95\xCF\x90\x94",                   // "変数"
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

// Reads the digits at i into *place; false when there are none or too many.
bool readNumber(std::string_view text, size_t i, TCtraceLine::Place* place) {
  size_t end = i;
  long number = 0;
  for (; end < text.size() && isDigit(text[end]); ++end) {
    if (end - i == kMaxDigits) return false;
    number = number * 10 + (text[end] - '0');
  }
  place->numberBegin = i;
  place->numberEnd = end;
  place->number = number;
  return end > i;
}

bool charAt(std::string_view text, size_t i, char c) { return i < text.size() && text[i] == c; }

// After the colon at i: javac's "N: " or Maven's "[N,COL]".
bool readLineTail(std::string_view text, size_t i, TCtraceLine::Place* place, bool* maven) {
  *maven = charAt(text, i + 1, '[');
  if (!readNumber(text, i + 1 + (*maven ? 1 : 0), place)) return false;
  size_t end = place->numberEnd;
  if (!*maven) return charAt(text, end, ':') && charAt(text, end + 1, ' ');
  TCtraceLine::Place column;
  return charAt(text, end, ',') && readNumber(text, end + 1, &column) &&
         charAt(text, column.numberEnd, ']');
}

// The file and line in "(File:N)" from the "(" at open on.
bool parseFramePlace(const TCtraceLine& line, size_t open, TCtraceLine::Place* place) {
  size_t colon = line.find(":()/", open + 1);
  if (!charAt(line.text(), colon, ':') || colon == open + 1) return false;
  if (!readNumber(line.text(), colon + 1, place) || !charAt(line.text(), place->numberEnd, ')')) {
    return false;
  }
  place->fileBegin = open + 1;
  place->fileEnd = colon;
  return true;
}

// "symbol:   method NAME(...)" or "symbol:   variable NAME", in the words of
// javac's language and console encoding.
bool parseSymbolIn(const TCtraceLine& line, size_t from, const SymbolWords& words,
                   TCtraceLine::Symbol* symbol) {
  std::string_view text = line.text();
  if (!text.substr(from).starts_with(words.label)) return false;
  size_t kind = skipBlanks(text, from + words.label.size());
  std::string_view rest = text.substr(kind);
  symbol->function = rest.starts_with(words.method);
  if (!symbol->function && !rest.starts_with(words.variable)) return false;
  size_t word = kind + (symbol->function ? words.method.size() : words.variable.size());
  if (!charAt(text, word, ' ') && !charAt(text, word, '\t')) return false;
  symbol->begin = skipBlanks(text, word);
  symbol->end = line.find("( \t", symbol->begin);
  return symbol->end > symbol->begin;
}

}  // namespace

TCtraceLine::TCtraceLine(std::string_view text) : text_(text), utf8_(TCencoding::isUtf8(text)) {}

size_t TCtraceLine::next(size_t i) const {
  bool pair = !utf8_ && TCstring::charBytes(text_.data() + i) == 2 && i + 1 < text_.size();
  return i + (pair ? 2 : 1);
}

size_t TCtraceLine::find(std::string_view chars, size_t from) const {
  size_t i = from;
  while (i < text_.size() && chars.find(text_[i]) == std::string_view::npos) i = next(i);
  return i < text_.size() ? i : text_.size();
}

// Build tools put their own tags before the compiler's lines: Maven's "[ERROR] ",
// Ant's "    [javac] ". Gives where the compiler's own text starts.
size_t TCtraceLine::body() const {
  size_t i = skipBlanks(text_, 0);
  while (charAt(text_, i, '[')) {
    size_t close = find("]", next(i));
    if (close == text_.size()) break;
    i = skipBlanks(text_, close + 1);
  }
  return i;
}

// "FILE:N: " or "FILE:[N,COL]" from index from on; FILE ends at the first colon
// that such a tail follows.
bool TCtraceLine::reference(size_t from, Place* place, bool* maven) const {
  for (size_t i = find(":", from); i < text_.size(); i = find(":", i + 1)) {
    if (i > from && readLineTail(text_, i, place, maven)) {
      place->fileBegin = from;
      place->fileEnd = i;
      return true;
    }
  }
  return false;
}

// "at " and the qualified method name before "(". Neither "/" nor "." is ever a
// Shift-JIS trail byte, so searching backwards for them is safe.
bool TCtraceLine::frame(size_t from, Frame* frame) const {
  std::string_view text = text_;
  bool at = text.substr(from).starts_with("at");
  if (!at || !(charAt(text, from + 2, ' ') || charAt(text, from + 2, '\t'))) return false;
  size_t begin = skipBlanks(text, from + 2);
  size_t open = find("( \t", begin);
  if (!charAt(text, open, '(')) return false;
  std::string_view qualified = text.substr(begin, open - begin);
  size_t slash = qualified.rfind('/');
  frame->classBegin = begin + (slash == std::string_view::npos ? 0 : slash + 1);
  size_t dot = text.substr(0, open).rfind('.');
  if (dot == std::string_view::npos || dot <= frame->classBegin || dot + 1 == open) return false;
  frame->methodBegin = dot + 1;
  frame->methodEnd = open;
  return parseFramePlace(*this, open, &frame->place);
}

// The package of the frame's class as a folder path: "app.game.Main$Dice" gives
// "app/game", a class of the default package "".
std::string TCtraceLine::packagePath(const Frame& frame) const {
  std::string_view text = text_;
  std::string_view cls = text.substr(frame.classBegin, frame.methodBegin - 1 - frame.classBegin);
  size_t dot = cls.rfind('.');
  std::string path(dot == std::string_view::npos ? std::string_view() : cls.substr(0, dot));
  for (char& c : path) {
    if (c == '.') c = '/';
  }
  return path;
}

// The generated name in a frame's method: the method itself, or NAME in the
// "lambda$NAME$0" that javac makes for a lambda inside method NAME.
std::pair<size_t, size_t> TCtraceLine::generatedName(const Frame& frame) const {
  std::string_view text = text_;
  std::string_view method = text.substr(frame.methodBegin, frame.methodEnd - frame.methodBegin);
  constexpr std::string_view kLambda = "lambda$";
  size_t dollar = method.find('$', kLambda.size());
  if (!method.starts_with(kLambda) || dollar == std::string_view::npos) {
    return {frame.methodBegin, frame.methodEnd};
  }
  return {frame.methodBegin + kLambda.size(), frame.methodBegin + dollar};
}

bool TCtraceLine::symbol(size_t from, Symbol* symbol) const {
  const SymbolWords& japanese = utf8_ ? kJapaneseUtf8 : kJapaneseSjis;
  return parseSymbolIn(*this, from, kEnglish, symbol) ||
         parseSymbolIn(*this, from, japanese, symbol);
}

// javac's caret line: blanks and "^" only (after a build tool's tag).
bool TCtraceLine::isCaret() const {
  std::string_view body = text_.substr(this->body());
  return !body.empty() && body.find_first_not_of(" \t^") == std::string_view::npos;
}
