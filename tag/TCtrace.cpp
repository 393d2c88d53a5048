// tag/TCtrace.cpp: rewrites the lines that point into converted files (a
// diagnostic's first line, a "symbol:" line after it, a stack-trace frame) from the
// tag and map files of the file they name; TCtraceLine reads the lines.
#include "tag/TCtrace.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tag/TCjavaPackage.h"

namespace {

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

// The characters of a Java name as javac prints it; a digit starts a number.
bool isWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}
bool isWordPart(char c) { return isWordStart(c) || (c >= '0' && c <= '9'); }

// Cuts the line end ("\n" or "\r\n") off a line.
std::string_view lineEnd(std::string_view* line) {
  size_t keep = line->size();
  if (keep > 0 && (*line)[keep - 1] == '\n') --keep;
  if (keep > 0 && keep < line->size() && (*line)[keep - 1] == '\r') --keep;
  std::string_view end = line->substr(keep);
  line->remove_suffix(end.size());
  return end;
}

}  // namespace

TCtrace::TCtrace(std::string workingDir)
    : workingDir_(std::move(workingDir)),
      utf8_(std::make_unique<TCencoding>("UTF-8", TCencoding::Unconvertible::Keep)) {}

void TCtrace::addFile(std::string_view outFile, TCtagReader tags, TCmapReader map) {
  Entry entry;
  entry.path = absolute(outFile);
  entry.tags = std::move(tags);
  entry.map = std::move(map);
  add(std::move(entry));
}

void TCtrace::addFileLater(std::string_view outFile, std::string tagFile, std::string mapFile) {
  Entry entry;
  entry.path = absolute(outFile);
  entry.tagFile = std::move(tagFile);
  entry.mapFile = std::move(mapFile);
  add(std::move(entry));
}

void TCtrace::add(Entry entry) {
  auto known = byPath_.find(entry.path);
  if (known != byPath_.end()) {
    entries_[known->second] = std::move(entry);
    frames_.replace(known->second, entries_[known->second].path);
    return;
  }
  entries_.push_back(std::move(entry));
  index(entries_.size() - 1);
}

bool TCtrace::readLater(size_t entry) const {
  const Entry& e = entries_[entry];
  if (e.tagFile.empty()) return true;
  if (e.unreadable) return false;
  if (!e.tags.load(e.tagFile.c_str())) {
    if (!e.reported) std::fprintf(stderr, "jmold-tag: cannot read tag file %s\n", e.tagFile.c_str());
    e.reported = true;
    readFailed_ = true;
    // Only a tag file that is not there yet can still come while the command runs.
    // One that is there and could not be read is tried no more: every line that
    // points into its file would read it again.
    struct stat st;
    e.unreadable = stat(e.tagFile.c_str(), &st) == 0;
    return false;
  }
  if (!e.mapFile.empty() && !e.map.load(e.mapFile.c_str())) {
    std::fprintf(stderr, "jmold-tag: cannot read map file %s\n", e.mapFile.c_str());
    readFailed_ = true;
  }
  e.tagFile.clear();
  e.mapFile.clear();
  return true;
}

// The real path is indexed too, so a name that reaches the same file through a
// symbolic link still matches.
void TCtrace::index(size_t entry) {
  const std::string& path = entries_[entry].path;
  byPath_.emplace(path, entry);
  std::string real = realPath(path);
  if (!real.empty()) byPath_.emplace(real, entry);
  frames_.add(entry, path);
}

void TCtrace::rewriteLine(Stream* stream, std::string_view text, std::string* out) {
  if (passesVerbatim(stream, text)) {
    out->append(text);
    return;
  }
  TCtraceLine line(text);
  size_t body = line.body();
  if (rewriteHeader(stream, line, body, out) || rewriteSymbol(stream, line, body, out) ||
      rewriteFrame(line, body, out)) {
    return;
  }
  out->append(text);
}

void TCtrace::rewriteLines(Stream* stream, std::string_view text, std::string* out) {
  for (size_t start = 0; start < text.size();) {
    size_t lf = text.find('\n', start);
    size_t stop = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string_view line = text.substr(start, stop - start);
    std::string_view end = lineEnd(&line);
    rewriteLine(stream, line, out);
    out->append(end);
    start = stop;
  }
}

// javac echoes the source line after a diagnostic's first line, then a caret
// under the column. Both are the converted file's own text and pass as they are,
// whatever they look like.
bool TCtrace::passesVerbatim(Stream* stream, std::string_view text) {
  if (stream->expect == ExpectCode) {
    stream->expect = ExpectCaret;
    return true;
  }
  if (stream->expect == ExpectNothing) return false;
  stream->expect = ExpectNothing;
  return TCtraceLine(text).isCaret();
}

// A diagnostic's first line: javac's "FILE:N: ..." or Maven's "FILE:[N,COL] ...".
// Returns true for any such line, rewritten or not. javac echoes code after its
// lines about .java files; Maven echoes none.
bool TCtrace::rewriteHeader(Stream* stream, const TCtraceLine& line, size_t body,
                            std::string* out) {
  TCtraceLine::Place place;
  bool maven = false;
  if (!line.reference(body, &place, &maven)) return false;
  std::string_view file = line.text().substr(place.fileBegin, place.fileEnd - place.fileBegin);
  long entry = entryForPath(file);
  if (!maven && (entry >= 0 || file.ends_with(".java"))) stream->expect = ExpectCode;
  Source src;
  stream->block = entry >= 0 && sourceOf(entry, place.number, &src) ? entry : -1;
  if (stream->block < 0) {
    out->append(line.text());
    return true;
  }
  appendSource(line, 0, place, src, &entries_[static_cast<size_t>(entry)].map, out);
  return true;
}

// The "symbol:" line of a "cannot find symbol" block: its name is looked up in
// the list its kind names. One such line belongs to a diagnostic.
bool TCtrace::rewriteSymbol(Stream* stream, const TCtraceLine& line, size_t body,
                            std::string* out) {
  TCtraceLine::Symbol symbol;
  if (stream->block < 0 || !line.symbol(body, &symbol)) return false;
  const TCmapReader& map = entries_[static_cast<size_t>(stream->block)].map;
  stream->block = -1;
  std::string_view name = line.text().substr(symbol.begin, symbol.end - symbol.begin);
  const std::string* source = symbol.function ? map.functionSource(name) : map.variableSource(name);
  if (!source) return false;
  out->append(line.text().substr(0, symbol.begin));
  appendName(line, *source, true, out);
  out->append(line.text().substr(symbol.end));
  return true;
}

bool TCtrace::rewriteFrame(const TCtraceLine& line, size_t body, std::string* out) {
  TCtraceLine::Frame frame;
  if (!line.frame(body, &frame)) return false;
  std::string_view text = line.text();
  std::string_view file =
      text.substr(frame.place.fileBegin, frame.place.fileEnd - frame.place.fileBegin);
  long entry = entryForFrame(file, line.packagePath(frame));
  Source src;
  if (entry < 0 || !sourceOf(entry, frame.place.number, &src)) return false;
  auto [begin, end] = line.generatedName(frame);
  std::string_view name = text.substr(begin, end - begin);
  const std::string* source = entries_[static_cast<size_t>(entry)].map.functionSource(name);
  out->append(text.substr(0, begin));
  if (source) {
    appendName(line, *source, true, out);
  } else {
    out->append(name);
  }
  appendSource(line, end, frame.place, src, nullptr, out);
  return true;
}

void TCtrace::appendSource(const TCtraceLine& line, size_t from, const TCtraceLine::Place& place,
                           const Source& src, const TCmapReader* names, std::string* out) const {
  std::string_view text = line.text();
  out->append(text.substr(from, place.fileBegin - from));
  appendName(line, src.name, false, out);
  out->append(text.substr(place.fileEnd, place.numberBegin - place.fileEnd));
  out->append(std::to_string(src.line));
  if (names) {
    appendNamed(line, place.numberEnd, *names, out);
  } else {
    out->append(text.substr(place.numberEnd));
  }
}

// javac's message text names methods and variables by their generated names
// ("variable A is already defined in method B()"). A name that only one of the
// map's two lists holds gets its source name beside it, "A (score)"; one that
// both hold could be either, and is left alone.
void TCtrace::appendNamed(const TCtraceLine& line, size_t from, const TCmapReader& names,
                          std::string* out) const {
  std::string_view text = line.text();
  for (size_t i = from; i < text.size();) {
    size_t end = line.next(i);
    if (end == i + 1 && isWordPart(text[i])) {  // a number ("0A") is taken whole too
      while (end < text.size() && isWordPart(text[end])) ++end;
    }
    std::string_view word = text.substr(i, end - i);
    i = end;
    const std::string* function = isWordStart(word[0]) ? names.functionSource(word) : nullptr;
    const std::string* variable = isWordStart(word[0]) ? names.variableSource(word) : nullptr;
    if ((function != nullptr) == (variable != nullptr)) {
      out->append(word);
      continue;
    }
    // A method's parameter list stays with its name: "B(int) (draw)".
    if (function && i < text.size() && text[i] == '(') {
      size_t close = text.find(')', i);
      if (close != std::string_view::npos) i = close + 1;
    }
    out->append(text.substr(end - word.size(), i - (end - word.size())));
    out->append(" (");
    appendName(line, function ? *function : *variable, true, out);
    out->push_back(')');
  }
}

// Names go into a line in its own encoding. Map names are Shift-JIS; a file name
// is whatever bytes the converter was given, which on this platform are UTF-8, so
// only one that is no UTF-8 is converted.
void TCtrace::appendName(const TCtraceLine& line, std::string_view name, bool shiftJis,
                         std::string* out) const {
  if (line.utf8() && (shiftJis || !TCencoding::isUtf8(name))) {
    utf8_->append(name, out);
  } else {
    out->append(name);
  }
}

// Line outLine of the entry's converted file, when its tag line names a source
// file and line; a name holding a line break would break the log's lines.
bool TCtrace::sourceOf(long entry, long outLine, Source* src) const {
  if (!readLater(static_cast<size_t>(entry))) return false;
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
  const std::vector<size_t>& found = frameCandidates(file, packagePath);
  return found.size() == 1 ? static_cast<long>(found[0]) : -1;
}

const std::vector<size_t>& TCtrace::frameCandidates(std::string_view file,
                                                    std::string_view packagePath) const {
  return frames_.candidates(file, packagePath,
                            [&](size_t i) { return declaredPackage(i) == packagePath; });
}

const std::string& TCtrace::declaredPackage(size_t entry) const {
  const Entry& e = entries_[entry];
  if (!e.packageRead && !TCjavaPackage::read(e.path, *utf8_, &e.package)) e.package = "\n";
  e.packageRead = true;
  return e.package;
}

bool TCtrace::fileForFrame(std::string_view file, std::string_view packagePath,
                           FrameFile* found) const {
  long entry = entryForFrame(file, packagePath);
  if (entry < 0 || !readLater(static_cast<size_t>(entry))) return false;
  const Entry& e = entries_[static_cast<size_t>(entry)];
  *found = FrameFile{&e.path, &e.tags};
  return true;
}

std::string TCtrace::absolute(std::string_view path) const {
  if (path.starts_with('/')) return normalized(path);
  return normalized(workingDir_ + "/" + std::string(path));
}
