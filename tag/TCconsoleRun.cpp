// tag/TCconsoleRun.cpp: the child process of "jmold-tag run", whose standard
// output is read through a pipe and converted line by line.
#include "tag/TCconsoleRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tag/TCchild.h"
#include "tag/TCconsoleLine.h"
#include "text/TCstring.h"

namespace {

void writeOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The length of text without a lead byte at its end that waits for its trail.
size_t wholeCharacters(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    int bytes = TCstring::charBytes(text.data() + at);
    if (bytes == 2 && at + 1 == text.size()) return at;
    at += bytes == 2 ? 2 : 1;
  }
  return text.size();
}

}  // namespace

int TCconsoleRun::run(char* const* argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "jmold-tag: cannot run %s: %s\n", argv[0], std::strerror(errno));
    return 127;
  }
  pid_t pid = TCchild::start(argv, fds[1], -1);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return 127;
  }
  TClineRelay relay(this);
  TClineRelay* const relays[] = {&relay};
  TClineRelay::relayAll(&fds[0], relays, 1);
  return TCchild::wait(pid);
}

void TCconsoleRun::lines(std::string_view text, bool) {
  std::string converted;
  for (size_t start = 0; start < text.size();) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    convertLine(text.substr(start, end - start), lf != std::string_view::npos, &converted);
    start = end + 1;
  }
  writeOut(converted);
}

void TCconsoleRun::passed(std::string_view bytes, bool) {
  carry_.append(bytes);
  // The end of the line passed on takes what is left.
  size_t keep = !carry_.empty() && carry_.back() == '\n' ? carry_.size() : wholeCharacters(carry_);
  std::string converted;
  utf8_.appendConsole(std::string_view(carry_).substr(0, keep), &converted);
  carry_.erase(0, keep);
  writeOut(converted);
}

// jmold's own bytes come first, converted; the error form follows on a line of its
// own, so a log keeps every line jmold printed.
void TCconsoleRun::convertLine(std::string_view line, bool lineFeed, std::string* out) const {
  TCconsoleLine console(line);
  if (quiet_ && console.isReport()) return;
  utf8_.appendConsole(line, out);
  std::string error;
  if (console.appendErrorForm(utf8_, &error)) {
    out->push_back('\n');
    out->append(error);
  }
  if (lineFeed || !error.empty()) out->push_back('\n');
}
