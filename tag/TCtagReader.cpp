// tag/TCtagReader.cpp: loads a tag file whole; the lines are read in order by a
// scan, or split once into an index for lookups in constant time.
#include "tag/TCtagReader.h"

#include <cstring>

#include "text/TCfile.h"

namespace {

// Line numbers are at most 32 bits wide in the converter; more digits than this
// cannot be one of its numbers.
const size_t kMaxDigits = 10;

// Appends the whole file to *out; false on a read error, a NUL byte or past the
// limit.
bool readAll(TCfile* file, std::string* out) {
  int64_t size = file->sizeHint();
  if (size > 0 && uint64_t(size) <= TCtagReader::kMaxBytes) out->reserve(static_cast<size_t>(size));
  char buffer[65536];
  for (;;) {
    long n = file->read(buffer, sizeof buffer);
    if (n == 0) return true;
    size_t got = static_cast<size_t>(n);
    if (n < 0 || std::memchr(buffer, '\0', got) || out->size() + got > TCtagReader::kMaxBytes) {
      return false;
    }
    out->append(buffer, got);
  }
}

}  // namespace

int TCtagReader::load(const char* path) {
  loadBytes(std::string());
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
  lines_.shrink_to_fit();
  indexed_ = false;
}

long TCtagReader::lineCount() const {
  index();
  return static_cast<long>(lines_.size());
}

int TCtagReader::entry(long k, Entry* entry) const {
  index();
  if (k < 1 || k > static_cast<long>(lines_.size())) return 0;
  const Line& line = lines_[static_cast<size_t>(k - 1)];
  size_t textEnd;
  lineEnd(line.begin, &textEnd);
  *entry = entryOf(line.begin, line.nameEnd, textEnd);
  return 1;
}

int TCtagReader::next(size_t* at, Entry* entry) const {
  if (*at >= bytes_.size()) return 0;
  size_t textEnd;
  size_t end = lineEnd(*at, &textEnd);
  std::string_view text = std::string_view(bytes_).substr(*at, textEnd - *at);
  size_t tab = text.rfind('\t');
  *entry = entryOf(*at, tab == std::string_view::npos ? textEnd : *at + tab, textEnd);
  *at = end + 1;
  return 1;
}

// The converter ends lines with CR LF; a lone LF is taken too, so a file whose
// line ends were changed on the way still reads line for line.
size_t TCtagReader::lineEnd(size_t begin, size_t* textEnd) const {
  const void* lf = std::memchr(bytes_.data() + begin, '\n', bytes_.size() - begin);
  size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes_.data()) : bytes_.size();
  *textEnd = end > begin && bytes_[end - 1] == '\r' ? end - 1 : end;
  return end;
}

void TCtagReader::index() const {
  if (indexed_) return;
  indexed_ = true;
  // Counted first, so the index takes its 8 bytes a line and no more.
  size_t lines = 0;
  for (const char* p = bytes_.data(), *end = p + bytes_.size(); p < end; ++lines) {
    const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
    p = lf ? static_cast<const char*>(lf) + 1 : end;
  }
  lines_.reserve(lines);
  Entry entry;
  for (size_t at = 0, begin = 0; next(&at, &entry); begin = at) {
    size_t nameEnd = begin + entry.name.size();
    lines_.push_back(Line{static_cast<uint32_t>(begin), static_cast<uint32_t>(nameEnd)});
  }
}

// A name may hold tabs itself; the converter's own tab is the last one.
TCtagReader::Entry TCtagReader::entryOf(size_t begin, size_t nameEnd, size_t textEnd) const {
  Entry entry;
  entry.name = std::string_view(bytes_).substr(begin, nameEnd - begin);
  entry.hasTab = nameEnd < textEnd;
  if (entry.hasTab) {
    entry.number = parseNumber(std::string_view(bytes_).substr(nameEnd + 1, textEnd - nameEnd - 1));
  }
  return entry;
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
