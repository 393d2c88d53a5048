// driver/TCconsole.cpp: a stdio stream (fopencookie) in place of stdout that
// converts each complete line with glibc's iconv before writing it to the
// terminal. Only main() attaches it.
#include "driver/TCconsole.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(intptr_t{-1});

// CP932 keeps 0x5C and 0x7E as backslash and tilde, which paths need; glibc's
// SHIFT_JIS makes them a yen sign and an overline, so it is only the fallback.
iconv_t openConverter(const char* codeset) {
  iconv_t cd = iconv_open(codeset, "CP932");
  return cd != kNoConverter ? cd : iconv_open(codeset, "SHIFT_JIS");
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool hasHighByte(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Bytes of the UTF-8 sequence at s[i], or 0 when none starts there.
size_t utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n = c >= 0xC2 && c <= 0xDF   ? 2
             : c >= 0xE0 && c <= 0xEF ? 3
             : c >= 0xF0 && c <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || i + n > s.size()) return 0;
  uint32_t code = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    code = code << 6 | (t & 0x3F);
  }
  bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
  bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return overlong || surrogate || code > 0x10FFFF ? 0 : n;
}

bool isUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8Length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool writeAll(const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(1, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TCconsole::~TCconsole() { detach(); }

bool TCconsole::isShiftJis(const char* codeset) {
  static const char* const kNames[] = {"SHIFT_JIS",   "SHIFT-JIS",  "SJIS",
                                       "MS_KANJI",    "CSSHIFTJIS", "CP932",
                                       "WINDOWS-31J", "IBM-943",    "SHIFT_JISX0213"};
  for (const char* name : kNames) {
    if (strcasecmp(codeset, name) == 0) return true;
  }
  return false;
}

void TCconsole::attach() {
  if (stream_ || !isatty(1)) return;
  std::string codeset = localeCodeset();
  if (codeset.empty() || isShiftJis(codeset.c_str())) return;
  iconv_t cd = openConverter(codeset.c_str());
  if (cd == kNoConverter) return;
  cookie_io_functions_t hooks = {nullptr, &TCconsole::writeHook, nullptr, &TCconsole::closeHook};
  FILE* stream = fopencookie(this, "w", hooks);
  if (!stream) {
    iconv_close(cd);
    return;
  }
  std::fflush(stdout);
  setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
  converter_ = cd;
  utf8_ = strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0;
  stream_ = stream;
  original_ = stdout;
  stdout = stream;
}

std::string TCconsole::localeCodeset() {
  std::string codeset;
  if (setlocale(LC_ALL, "") || setlocale(LC_CTYPE, "")) {
    codeset = nl_langinfo(CODESET);
  } else {
    // A locale that is named but not installed (common in containers) still
    // tells the terminal's set by its name.
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      name = std::getenv(var);
      if (name && *name) break;
    }
    const char* dot = name ? std::strchr(name, '.') : nullptr;
    if (dot && (strncasecmp(dot + 1, "UTF-8", 5) == 0 || strncasecmp(dot + 1, "UTF8", 4) == 0)) {
      codeset = "UTF-8";
    } else {
      codeset = nl_langinfo(CODESET);
    }
  }
  setlocale(LC_ALL, "C");
  return codeset;
}

void TCconsole::detach() {
  if (!stream_) return;
  stdout = original_;
  std::fclose(stream_);  // flushes through writeHook, then closeHook
  stream_ = nullptr;
  iconv_close(static_cast<iconv_t>(converter_));
  converter_ = nullptr;
}

ssize_t TCconsole::writeHook(void* cookie, const char* data, size_t size) noexcept {
  TCconsole* console = static_cast<TCconsole*>(cookie);
  try {
    console->pending_.append(data, size);
  } catch (const std::bad_alloc&) {
    // Out of memory: the text goes out as it is rather than not at all.
    if (!console->flushLines(true) || !writeAll(data, size)) return -1;
    return static_cast<ssize_t>(size);
  }
  return console->flushLines(false) ? static_cast<ssize_t>(size) : -1;
}

int TCconsole::closeHook(void* cookie) noexcept {
  return static_cast<TCconsole*>(cookie)->flushLines(true) ? 0 : -1;
}

// Whole lines only: a Shift-JIS character is never cut between two writes.
bool TCconsole::flushLines(bool final) noexcept {
  size_t end = final ? pending_.size() : pending_.rfind('\n');
  if (end == std::string::npos) return true;
  if (!final) ++end;  // past the line feed
  if (end == 0) return true;
  bool written;
  try {
    std::string out;
    convertLine(std::string_view(pending_).substr(0, end), &out);
    written = writeAll(out.data(), out.size());
  } catch (const std::bad_alloc&) {
    written = writeAll(pending_.data(), end);  // as printed rather than not at all
  }
  pending_.erase(0, end);
  return written;
}

// On a UTF-8 terminal a word that already is UTF-8 with non-ASCII bytes stays as
// it is: file names come from the command line in the terminal's own encoding.
void TCconsole::convertLine(std::string_view line, std::string* out) const {
  if (!hasHighByte(line)) {
    out->append(line);
    return;
  }
  size_t pending = 0;  // start of the text not yet converted
  for (size_t i = 0; utf8_ && i < line.size();) {
    if (isBlank(line[i]) || line[i] == '\n') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '\n') ++end;
    std::string_view word = line.substr(i, end - i);
    if (hasHighByte(word) && isUtf8(word)) {
      convertText(line.substr(pending, i - pending), out);
      out->append(word);
      pending = end;
    }
    i = end;
  }
  convertText(line.substr(pending), out);
}

// A character that the terminal's set lacks, or a byte that starts no Shift-JIS
// character, becomes "?".
void TCconsole::convertText(std::string_view text, std::string* out) const {
  iconv_t cd = static_cast<iconv_t>(converter_);
  char buffer[4096];
  size_t done = 0;
  while (done < text.size()) {
    char* src = const_cast<char*>(text.data() + done);
    size_t srcLeft = text.size() - done;
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out->append(buffer, static_cast<size_t>(dst - buffer));
    done = text.size() - srcLeft;
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    unsigned char b = static_cast<unsigned char>(text[done]);
    bool pair = isLeadByte(b) && done + 1 < text.size() && text[done + 1] != '\n';
    done += pair && errno == EILSEQ ? 2 : 1;
    out->push_back('?');
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}
