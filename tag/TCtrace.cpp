// tag/TCtrace.cpp: recognises the three kinds of line that point into converted
// files (a diagnostic's first line, a "symbol:" line after it, a stack-trace frame)
// and rewrites them from the tag and map files of the file they name.
#include "tag/TCtrace.h"

#include <cstdlib>
#include <utility>

#include "tag/TCconsoleRun.h"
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

// A name in a "symbol:" line and the list it belongs to.
struct Symbol {
  size_t begin = 0, end = 0;
  bool function = false;
};

// A stack-trace frame "at [module/]package.Class.method(File:N)".
struct Frame {
  size_t classBegin = 0;  // after the class loader and module names
  size_t methodBegin = 0, methodEnd = 0;
  TCtrace::Place place;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && isBlank(text[i])) ++i;
  return i;
}

// Reads the digits at i into *place; false when there are none or too many.
bool readNumber(std::string_view text, size_t i, TCtrace::Place* place) {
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

// Build tools put their own tags before the compiler's lines: Maven's "[ERROR] ",
// Ant's "    [javac] ". Gives where the compiler's own text starts.
size_t skipPrefix(const TCtrace::Scan& line) {
  size_t i = skipBlanks(line.text, 0);
  while (charAt(line.text, i, '[')) {
    size_t close = line.find("]", line.next(i));
    if (close == line.text.size()) break;
    i = skipBlanks(line.text, close + 1);
  }
  return i;
}

// After the colon at i: javac's "N: " or Maven's "[N,COL]".
bool readLineTail(std::string_view text, size_t i, TCtrace::Place* place, bool* maven) {
  *maven = charAt(text, i + 1, '[');
  if (!readNumber(text, i + 1 + (*maven ? 1 : 0), place)) return false;
  size_t end = place->numberEnd;
  if (!*maven) return charAt(text, end, ':') && charAt(text, end + 1, ' ');
  TCtrace::Place column;
  return charAt(text, end, ',') && readNumber(text, end + 1, &column) &&
         charAt(text, column.numberEnd, ']');
}

// "FILE:N: " or "FILE:[N,COL]" from index from on; FILE ends at the first colon
// that such a tail follows.
bool parseReference(const TCtrace::Scan& line, size_t from, TCtrace::Place* place, bool* maven) {
  for (size_t i = line.find(":", from); i < line.text.size(); i = line.find(":", i + 1)) {
    if (i > from && readLineTail(line.text, i, place, maven)) {
      place->fileBegin = from;
      place->fileEnd = i;
      return true;
    }
  }
  return false;
}

// The file and line in "(File:N)" from the "(" at open on.
bool parseFramePlace(const TCtrace::Scan& line, size_t open, TCtrace::Place* place) {
  size_t colon = line.find(":()/", open + 1);
  if (!charAt(line.text, colon, ':') || colon == open + 1) return false;
  if (!readNumber(line.text, colon + 1, place) || !charAt(line.text, place->numberEnd, ')')) {
    return false;
  }
  place->fileBegin = open + 1;
  place->fileEnd = colon;
  return true;
}

// "at " and the qualified method name before "(". Neither "/" nor "." is ever a
// Shift-JIS trail byte, so searching backwards for them is safe.
bool parseFrame(const TCtrace::Scan& line, size_t from, Frame* frame) {
  std::string_view text = line.text;
  bool at = text.substr(from).starts_with("at");
  if (!at || !(charAt(text, from + 2, ' ') || charAt(text, from + 2, '\t'))) return false;
  size_t begin = skipBlanks(text, from + 2);
  size_t open = line.find("( \t", begin);
  if (!charAt(text, open, '(')) return false;
  std::string_view qualified = text.substr(begin, open - begin);
  size_t slash = qualified.rfind('/');
  frame->classBegin = begin + (slash == std::string_view::npos ? 0 : slash + 1);
  size_t dot = text.substr(0, open).rfind('.');
  if (dot == std::string_view::npos || dot <= frame->classBegin || dot + 1 == open) return false;
  frame->methodBegin = dot + 1;
  frame->methodEnd = open;
  return parseFramePlace(line, open, &frame->place);
}

// The package of the frame's class as a folder path: "app.game.Main$Dice" gives
// "app/game", a class of the default package "".
std::string packagePath(std::string_view text, const Frame& frame) {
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
std::pair<size_t, size_t> generatedName(std::string_view text, const Frame& frame) {
  std::string_view method = text.substr(frame.methodBegin, frame.methodEnd - frame.methodBegin);
  constexpr std::string_view kLambda = "lambda$";
  size_t dollar = method.find('$', kLambda.size());
  if (!method.starts_with(kLambda) || dollar == std::string_view::npos) {
    return {frame.methodBegin, frame.methodEnd};
  }
  return {frame.methodBegin + kLambda.size(), frame.methodBegin + dollar};
}

// "symbol:   method NAME(...)" or "symbol:   variable NAME", in the words of
// javac's language and console encoding.
bool parseSymbolIn(const TCtrace::Scan& line, size_t from, const SymbolWords& words,
                   Symbol* symbol) {
  std::string_view text = line.text;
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

bool parseSymbol(const TCtrace::Scan& line, size_t from, Symbol* symbol) {
  const SymbolWords& japanese = line.utf8 ? kJapaneseUtf8 : kJapaneseSjis;
  return parseSymbolIn(line, from, kEnglish, symbol) || parseSymbolIn(line, from, japanese, symbol);
}

// javac's caret line: blanks and "^" only (after a build tool's tag).
bool isCaretLine(std::string_view text) {
  TCtrace::Scan line{text, TCconsoleRun::isUtf8(text)};
  std::string_view body = text.substr(skipPrefix(line));
  return !body.empty() && body.find_first_not_of(" \t^") == std::string_view::npos;
}

// Drops "" and "." components and lets ".." take away the one before it.
std::string normalized(std::string_view path) {
  std::vector<std::string_view> parts;
  for (size_t begin = 0; begin <= path.size();) {
    size_t slash = path.find('/', begin);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(begin, slash - begin);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    begin = slash + 1;
  }
  std::string result;
  for (std::string_view part : parts) (result += '/') += part;
  return result.empty() ? std::string("/") : result;
}

std::string realPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string result(real);
  std::free(real);
  return result;
}

std::string_view afterLastSlash(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// Cuts the line end ("\n" or "\r\n") off a line read with getline.
std::string_view lineEnd(std::string_view* line) {
  size_t keep = line->size();
  if (keep > 0 && (*line)[keep - 1] == '\n') --keep;
  if (keep > 0 && keep < line->size() && (*line)[keep - 1] == '\r') --keep;
  std::string_view end = line->substr(keep);
  line->remove_suffix(end.size());
  return end;
}

}  // namespace

size_t TCtrace::Scan::next(size_t i) const {
  bool pair = !utf8 && TCstring::charBytes(text.data() + i) == 2 && i + 1 < text.size();
  return i + (pair ? 2 : 1);
}

size_t TCtrace::Scan::find(std::string_view chars, size_t from) const {
  size_t i = from;
  while (i < text.size() && chars.find(text[i]) == std::string_view::npos) i = next(i);
  return i < text.size() ? i : text.size();
}

TCtrace::TCtrace(std::string workingDir) : workingDir_(std::move(workingDir)) {}

void TCtrace::addFile(std::string_view outFile, TCtagReader tags, TCmapReader map) {
  std::string path = absolute(outFile);
  std::string folder = path.substr(0, path.rfind('/'));
  Entry entry{path, folder, std::move(tags), std::move(map)};
  auto known = byPath_.find(path);
  if (known != byPath_.end()) {
    entries_[known->second] = std::move(entry);
    return;
  }
  entries_.push_back(std::move(entry));
  index(entries_.size() - 1);
}

// The real path is indexed too, so a name that reaches the same file through a
// symbolic link still matches.
void TCtrace::index(size_t entry) {
  const std::string& path = entries_[entry].path;
  byPath_.emplace(path, entry);
  std::string real = realPath(path);
  if (!real.empty()) byPath_.emplace(real, entry);
  byBase_[std::string(afterLastSlash(path))].push_back(entry);
}

void TCtrace::rewriteLine(std::string_view text, std::string* out) {
  if (passesVerbatim(text)) {
    out->append(text);
    return;
  }
  Scan line{text, TCconsoleRun::isUtf8(text)};
  size_t body = skipPrefix(line);
  if (rewriteHeader(line, body, out) || rewriteSymbol(line, body, out) ||
      rewriteFrame(line, body, out)) {
    return;
  }
  out->append(text);
}

int TCtrace::filter(FILE* in, FILE* out) {
  char* buffer = nullptr;
  size_t capacity = 0;
  std::string result;
  int ok = 1;
  for (ssize_t n; ok && (n = getline(&buffer, &capacity, in)) > 0;) {
    std::string_view line(buffer, static_cast<size_t>(n));
    std::string_view end = lineEnd(&line);
    result.clear();
    rewriteLine(line, &result);
    result.append(end);
    ok =
        std::fwrite(result.data(), 1, result.size(), out) == result.size() && std::fflush(out) == 0;
  }
  std::free(buffer);
  return ok && !std::ferror(in) ? 1 : 0;
}

// javac echoes the source line after a diagnostic's first line, then a caret
// under the column. Both are the converted file's own text and pass as they are,
// whatever they look like.
bool TCtrace::passesVerbatim(std::string_view text) {
  if (expect_ == ExpectCode) {
    expect_ = ExpectCaret;
    return true;
  }
  if (expect_ == ExpectNothing) return false;
  expect_ = ExpectNothing;
  return isCaretLine(text);
}

// A diagnostic's first line: javac's "FILE:N: ..." or Maven's "FILE:[N,COL] ...".
// Returns true for any such line, rewritten or not. javac echoes code after its
// lines about .java files; Maven echoes none.
bool TCtrace::rewriteHeader(const Scan& line, size_t body, std::string* out) {
  Place place;
  bool maven = false;
  if (!parseReference(line, body, &place, &maven)) return false;
  std::string_view file = line.text.substr(place.fileBegin, place.fileEnd - place.fileBegin);
  long entry = entryForPath(file);
  if (!maven && (entry >= 0 || file.ends_with(".java"))) expect_ = ExpectCode;
  Source src;
  block_ = entry >= 0 && sourceOf(entry, place.number, &src) ? entry : -1;
  if (block_ < 0) {
    out->append(line.text);
    return true;
  }
  appendSource(line, 0, place, src, out);
  return true;
}

// The "symbol:" line of a "cannot find symbol" block: its name is looked up in
// the list its kind names. One such line belongs to a diagnostic.
bool TCtrace::rewriteSymbol(const Scan& line, size_t body, std::string* out) {
  Symbol symbol;
  if (block_ < 0 || !parseSymbol(line, body, &symbol)) return false;
  const TCmapReader& map = entries_[static_cast<size_t>(block_)].map;
  block_ = -1;
  std::string_view name = line.text.substr(symbol.begin, symbol.end - symbol.begin);
  const std::string* source = symbol.function ? map.functionSource(name) : map.variableSource(name);
  if (!source) return false;
  out->append(line.text.substr(0, symbol.begin));
  appendName(line, *source, true, out);
  out->append(line.text.substr(symbol.end));
  return true;
}

bool TCtrace::rewriteFrame(const Scan& line, size_t body, std::string* out) {
  Frame frame;
  if (!parseFrame(line, body, &frame)) return false;
  std::string_view text = line.text;
  std::string_view file =
      text.substr(frame.place.fileBegin, frame.place.fileEnd - frame.place.fileBegin);
  long entry = entryForFrame(file, packagePath(text, frame));
  Source src;
  if (entry < 0 || !sourceOf(entry, frame.place.number, &src)) return false;
  auto [begin, end] = generatedName(text, frame);
  std::string_view name = text.substr(begin, end - begin);
  const std::string* source = entries_[static_cast<size_t>(entry)].map.functionSource(name);
  out->append(text.substr(0, begin));
  if (source) {
    appendName(line, *source, true, out);
  } else {
    out->append(name);
  }
  appendSource(line, end, frame.place, src, out);
  return true;
}

void TCtrace::appendSource(const Scan& line, size_t from, const Place& place, const Source& src,
                           std::string* out) {
  std::string_view text = line.text;
  out->append(text.substr(from, place.fileBegin - from));
  appendName(line, src.name, false, out);
  out->append(text.substr(place.fileEnd, place.numberBegin - place.fileEnd));
  out->append(std::to_string(src.line));
  out->append(text.substr(place.numberEnd));
}

// Names go into a line in its own encoding. Map names are Shift-JIS; a file name
// is whatever bytes the converter was given, which on this platform are UTF-8, so
// only one that is no UTF-8 is converted.
void TCtrace::appendName(const Scan& line, std::string_view name, bool shiftJis, std::string* out) {
  if (line.utf8 && (shiftJis || !TCconsoleRun::isUtf8(name))) {
    TCconsoleRun::appendUtf8(name, out);
  } else {
    out->append(name);
  }
}

// Line outLine of the entry's converted file, when its tag line names a source
// file and line; a name holding a line break would break the log's lines.
bool TCtrace::sourceOf(long entry, long outLine, Source* src) const {
  TCtagReader::Entry tag;
  const TCtagReader& tags = entries_[static_cast<size_t>(entry)].tags;
  if (!tags.entry(outLine, &tag) || !tag.hasTab || tag.number <= 0 || tag.name.empty()) {
    return false;
  }
  if (tag.name.find_first_of("\r\n") != std::string_view::npos) return false;
  src->name = tag.name;
  src->line = tag.number;
  return true;
}

long TCtrace::entryForPath(std::string_view file) const {
  std::string path = absolute(file);
  auto found = byPath_.find(path);
  if (found == byPath_.end()) found = byPath_.find(realPath(path));
  return found == byPath_.end() ? -1 : static_cast<long>(found->second);
}

// A frame names only the file's base name; the class's package must match the
// folders the file lies in, and the answer must be unique.
long TCtrace::entryForFrame(std::string_view file, std::string_view packagePath) const {
  auto candidates = byBase_.find(std::string(file));
  if (candidates == byBase_.end()) return -1;
  std::string suffix(1, '/');
  suffix.append(packagePath);
  long found = -1;
  for (size_t i : candidates->second) {
    if (!packagePath.empty() && !entries_[i].folder.ends_with(suffix)) continue;
    if (found >= 0) return -1;
    found = static_cast<long>(i);
  }
  return found;
}

std::string TCtrace::absolute(std::string_view path) const {
  if (path.starts_with('/')) return normalized(path);
  return normalized(workingDir_ + "/" + std::string(path));
}
