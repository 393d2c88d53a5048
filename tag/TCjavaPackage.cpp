// tag/TCjavaPackage.cpp: reads the package declaration at the head of a Java file.
#include "tag/TCjavaPackage.h"

#include <algorithm>

#include "text/TCencoding.h"
#include "text/TCfile.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Skips blanks and comments from *at on.
void skipSpace(std::string_view text, size_t* at) {
  // Runs of blanks and comments may alternate, so the loop goes on until other text or the end;
  // *at never passes text.size(), which keeps the later substr calls in range.
  while (*at < text.size()) {
    if (isBlank(text[*at])) {
      ++*at;
    } else if (text.substr(*at, 2) == "//") {
      *at = std::min(text.find('\n', *at), text.size());
    } else if (text.substr(*at, 2) == "/*") {
      size_t end = text.find("*/", *at + 2);
      *at = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      return;
    }
  }
}

}  // namespace

int TCjavaPackage::read(const std::string& path, const TCencoding& utf8, std::string* package) {
  TCfile file;
  if (!file.open(path.c_str(), TCfile::Read)) return 0;
  std::string bytes;
  char buffer[65536];
  for (long n; (n = file.read(buffer, sizeof buffer)) != 0;) {
    if (n < 0) return 0;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  *package = of(bytes, utf8);
  return 1;
}

std::string TCjavaPackage::of(std::string_view text, const TCencoding& utf8) {
  size_t at = 0;
  skipSpace(text, &at);
  constexpr std::string_view kPackage = "package";
  // The length test comes first so that the index after the keyword is valid; the blank keeps
  // "packages" from matching.
  if (text.substr(at, kPackage.size()) != kPackage || at + kPackage.size() >= text.size() ||
      !isBlank(text[at + kPackage.size()])) {
    return std::string();  // the default package
  }
  at += kPackage.size();
  std::string name;
  // Skipping before each byte also drops blanks and comments inside the name: "app . game;" gives
  // "app/game".
  for (skipSpace(text, &at); at < text.size() && text[at] != ';'; skipSpace(text, &at)) {
    // Bytewise work is sound before conversion, since neither '.' nor ';' can be a Shift-JIS trail
    // byte.
    name.push_back(text[at] == '.' ? '/' : text[at]);
    ++at;
  }
  if (TCencoding::isUtf8(name)) return name;
  std::string converted;
  utf8.append(name, &converted);  // a Java file jmold wrote is Shift-JIS
  return converted;
}
