// driver/TCconsole.cpp: a stdio stream (fopencookie) in place of stdout that
// converts each complete line with a TCencoding before writing it to the terminal.
// Only main() attaches it.
#include "driver/TCconsole.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "text/TCencoding.h"

namespace {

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

// True for the names glibc gives Shift-JIS and its Windows form: there the bytes
// go out as printed.
bool isShiftJis(const char* codeset) {
  static const char* const kNames[] = {"SHIFT_JIS",   "SHIFT-JIS",  "SJIS",
                                       "MS_KANJI",    "CSSHIFTJIS", "CP932",
                                       "WINDOWS-31J", "IBM-943",    "SHIFT_JISX0213"};
  for (const char* name : kNames) {
    if (strcasecmp(codeset, name) == 0) return true;
  }
  return false;
}

}  // namespace

TCconsole::TCconsole() = default;

TCconsole::~TCconsole() { detach(); }

void TCconsole::attach() {
  if (stream_ || !isatty(1)) return;
  std::string codeset = localeCodeset();
  if (codeset.empty() || isShiftJis(codeset.c_str())) return;
  auto encoding =
      std::make_unique<TCencoding>(codeset.c_str(), TCencoding::Unconvertible::Question);
  if (!encoding->isOpen()) return;
  cookie_io_functions_t hooks = {nullptr, &TCconsole::writeHook, nullptr, &TCconsole::closeHook};
  FILE* stream = fopencookie(this, "w", hooks);
  if (!stream) return;
  std::fflush(stdout);
  setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
  encoding_ = std::move(encoding);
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
  encoding_.reset();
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
    encoding_->appendConsole(std::string_view(pending_).substr(0, end), &out);
    written = writeAll(out.data(), out.size());
  } catch (const std::bad_alloc&) {
    written = writeAll(pending_.data(), end);  // as printed rather than not at all
  }
  pending_.erase(0, end);
  return written;
}
