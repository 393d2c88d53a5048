// tag/TCswitchFile.cpp: reading a switch file through TCobjText, which knows every
// style of line end.
#include "tag/TCswitchFile.h"

#include <cstdio>
#include <cstring>

#include "text/TCobjText.h"

namespace {

// ASCII only, whatever the locale, and defined for negative chars too, which std::isalpha is not.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool TCswitchFile::load(const char* path) {
  switches_.clear();
  TCobjText text;
  if (!text.load(path)) {
    std::fprintf(stderr, "jmold-tag: cannot read switch file %s\n", path);
    return false;
  }
  for (long i = 0; i < text.lineCount(); ++i) {
    const char* line = text.line(i);
    size_t length = text.lineLength(i);
    // Skipped lines still count in i, so the line number in a message matches the file.
    if (length == 0) continue;
    if (line[0] != '-' || !isLetter(line[1]) || std::memchr(line, '\0', length)) {
      std::fprintf(stderr, "jmold-tag: %s:%ld: not a jmold switch\n", path, i + 1);
      // Switches taken from earlier lines are dropped too, so a failed load leaves an empty list,
      // not part of one.
      switches_.clear();
      return false;
    }
    switches_.emplace_back(line, length);
  }
  return true;
}
