// tag/TCconsoleLine.cpp: the report lines are known by how they begin; an engine
// message by its shape, a message text without blanks (Shift-JIS trail bytes are
// never 0x20), then the file, then " :N".
#include "tag/TCconsoleLine.h"

#include "text/TCencoding.h"

namespace {

// The beginnings of jmold's report lines, Shift-JIS: "jmold ver.", a rule,
// "入力 ", "出力 ", "変換時間", "終了しました".
const char* const kReportStarts[] = {
    "jmold ver.",
    "----------",
    "\x93\xFC\x97\xCD ",
    "\x8Fo\x97\xCD ",
    "\x95\xCF\x8A\xB7\x8E\x9E\x8A\xD4",
    "\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the digits of " :N" at from, or 0 when none stand there.
size_t lineNumberEnd(std::string_view line, size_t from) {
  if (line.substr(from, 2) != " :") return 0;
  size_t end = from + 2;
  while (end < line.size() && isDigit(line[end])) ++end;
  return end > from + 2 ? end : 0;
}

}  // namespace

bool TCconsoleLine::isReport() const {
  for (const char* start : kReportStarts) {
    if (line_.starts_with(start)) return true;
  }
  return false;
}

// The first " :N" after the file that ends the line or is followed by the quoted
// name of an include or a marked name: a file name seldom holds that.
bool TCconsoleLine::appendErrorForm(const TCencoding& utf8, std::string* out) const {
  size_t blank = line_.find(' ');
  if (blank == 0 || blank == std::string_view::npos) return false;
  for (size_t at = line_.find(" :", blank + 1); at != std::string_view::npos;
       at = line_.find(" :", at + 1)) {
    size_t end = lineNumberEnd(line_, at);
    if (end == 0) continue;
    std::string_view rest = line_.substr(end);
    bool quoted = rest.starts_with("  \"") && rest.ends_with("\"");
    if (!rest.empty() && !quoted) continue;
    utf8.appendConsole(line_.substr(blank + 1, at - blank - 1), out);
    out->append(":").append(line_.substr(at + 2, end - at - 2)).append(": error: ");
    utf8.append(line_.substr(0, blank), out);
    if (quoted) utf8.appendConsole(rest.substr(1), out);
    return true;
  }
  return false;
}
