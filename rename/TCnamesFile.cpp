// rename/TCnamesFile.cpp: a strict reader of the map format. Each list must hold as
// many rename lines as its count says; a generated name is a plain identifier,
// since it is put into Java code as it stands; no source and no new name may come
// twice in one list, since two sources with one name would merge two identifiers.
#include "rename/TCnamesFile.h"

#include <string_view>

#include "rename/TCmapFile.h"
#include "rename/TCrenameTable.h"
#include "text/TCobjText.h"

namespace {

constexpr std::string_view kRule = TCmapFile::kRule;
constexpr std::string_view kArrow = TCmapFile::kArrow;

bool isNameStart(char c) {
  return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isName(std::string_view s) {
  if (s.empty() || !isNameStart(s[0])) return false;
  for (char c : s) {
    if (!isNameStart(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The count after prefix: decimal digits only. -1 when the line is no count line.
long countOf(std::string_view line, std::string_view prefix, long limit) {
  if (!line.starts_with(prefix) || line.size() == prefix.size()) return -1;
  long count = 0;
  for (char c : line.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    count = count * 10 + (c - '0');
    if (count > limit) return -1;  // more lines than the file holds
  }
  return count;
}

// "\t" source, at least one blank of filler, "-> " new name. Generated names hold
// no "-> ", so the last one is the arrow even when a source holds one.
bool takePair(std::string_view line, TCrenameTable* table) {
  size_t arrow = line.rfind(kArrow);
  if (line.empty() || line[0] != '\t' || arrow == std::string_view::npos) return false;
  std::string_view newName = line.substr(arrow + kArrow.size());
  std::string_view source = line.substr(1, arrow - 1);
  if (!source.ends_with(' ') || !isName(newName)) return false;
  while (!source.empty() && source.back() == ' ') source.remove_suffix(1);
  TCstring s, n;
  s.assign(source.data(), source.size());
  n.assign(newName.data(), newName.size());
  return table->fix(&s, &n);
}

class Lines {
 public:
  explicit Lines(const TCobjText& text) : text_(text) {}
  bool atEnd() const { return next_ >= text_.lineCount(); }
  std::string_view peek() const { return {text_.line(next_), text_.lineLength(next_)}; }
  long number() const { return next_ + 1; }
  long count() const { return text_.lineCount(); }
  void advance() { ++next_; }

 private:
  const TCobjText& text_;
  long next_ = 0;
};

// A rule, a count line and that many rename lines; false at the first wrong line.
bool takeList(Lines* lines, std::string_view countPrefix, TCrenameTable* table) {
  if (lines->atEnd() || lines->peek() != kRule) return false;
  lines->advance();
  long count = lines->atEnd() ? -1 : countOf(lines->peek(), countPrefix, lines->count());
  if (count < 0) return false;
  lines->advance();
  for (long k = 0; k < count; ++k) {
    if (lines->atEnd() || !takePair(lines->peek(), table)) return false;
    lines->advance();
  }
  return true;
}

}  // namespace

TCnamesFile::Result TCnamesFile::read(const char* path, TCrenameTable* functions,
                                      TCrenameTable* variables, long* badLine) {
  TCobjText text;
  if (!text.load(path)) return CannotOpen;
  *badLine = take(text, functions, variables);
  return *badLine == 0 ? Read : Malformed;
}

long TCnamesFile::take(const TCobjText& text, TCrenameTable* functions,
                       TCrenameTable* variables) {
  functions->useFixedNames();
  variables->useFixedNames();
  Lines lines(text);
  if (!takeList(&lines, TCmapFile::kFunctionCount, functions) ||
      !takeList(&lines, TCmapFile::kVariableCount, variables)) {
    return lines.number();
  }
  if (lines.atEnd() || lines.peek() != kRule) return lines.number();
  lines.advance();
  return lines.atEnd() ? 0 : lines.number();
}
