// tag/TCtagReader.cpp: loads a tag file whole and splits it into lines once, so
// that any line can then be looked up in constant time.
#include "tag/TCtagReader.h"

#include <cstring>

#include "text/TCfile.h"

namespace {

// Line numbers are at most 32 bits wide in the converter; more digits than this
// cannot be one of its numbers.
const size_t kMaxDigits = 10;

// Appends the whole file to *out; false on a read error.
bool readAll(TCfile* file, std::string* out) {
  char buffer[65536];
  for (;;) {
    long n = file->read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

int TCtagReader::load(const char* path) {
  bytes_.clear();
  lines_.clear();
  TCfile file;
  if (!file.open(path, TCfile::Read)) return 0;
  std::string bytes;
  if (!readAll(&file, &bytes)) return 0;
  loadBytes(std::move(bytes));
  return 1;
}

void TCtagReader::loadBytes(std::string bytes) {
  bytes_ = std::move(bytes);
  lines_.clear();
  split();
}

int TCtagReader::entry(long k, Entry* entry) const {
  if (k < 1 || k > lineCount()) return 0;
  const Line& line = lines_[static_cast<size_t>(k - 1)];
  entry->name = std::string_view(bytes_).substr(line.begin, line.nameEnd - line.begin);
  entry->number = line.number;
  entry->hasTab = line.hasTab;
  return 1;
}

// The converter ends lines with CR LF; a lone LF is taken too, so a file whose
// line ends were changed on the way still reads line for line.
void TCtagReader::split() {
  size_t begin = 0;
  while (begin < bytes_.size()) {
    const void* lf = std::memchr(bytes_.data() + begin, '\n', bytes_.size() - begin);
    size_t end =
        lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes_.data()) : bytes_.size();
    size_t stop = end > begin && bytes_[end - 1] == '\r' ? end - 1 : end;
    addLine(begin, stop);
    begin = end + 1;
  }
}

// A name may hold tabs itself; the converter's own tab is the last one.
void TCtagReader::addLine(size_t begin, size_t end) {
  std::string_view text = std::string_view(bytes_).substr(begin, end - begin);
  size_t tab = text.rfind('\t');
  if (tab == std::string_view::npos) {
    lines_.push_back(Line{begin, end, 0, false});
    return;
  }
  lines_.push_back(Line{begin, begin + tab, parseNumber(text.substr(tab + 1)), true});
}

// ":N" gives N; nothing, or anything else, gives 0: the line names no source line.
long TCtagReader::parseNumber(std::string_view text) {
  if (text.size() < 2 || text.size() > kMaxDigits + 1 || text[0] != ':') return 0;
  long number = 0;
  for (char c : text.substr(1)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}
