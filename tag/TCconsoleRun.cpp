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
#include "text/TCencoding.h"

namespace {

void writeOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int TCconsoleRun::run(char* const* argv) const {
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
  relay(fds[0]);
  close(fds[0]);
  return TCchild::wait(pid);
}

// Converts whole lines only, so that a character or a word is never cut between
// two reads; whatever follows the last line feed is converted at the end.
void TCconsoleRun::relay(int fd) const {
  std::string pending;
  std::string converted;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size_t from = pending.size();  // the bytes left from before hold no line feed
    pending.append(buffer, static_cast<size_t>(n));
    pending.erase(0, convertLines(pending, from, &converted));
    writeOut(converted);
    converted.clear();
  }
  if (!pending.empty()) convertLine(pending, false, &converted);
  writeOut(converted);
}

// Converts the complete lines of text, looking for line feeds from offset from on;
// returns the offset after the last line feed.
size_t TCconsoleRun::convertLines(std::string_view text, size_t from, std::string* out) const {
  size_t start = 0;
  for (size_t lf = text.find('\n', from); lf != std::string_view::npos;
       lf = text.find('\n', start)) {
    convertLine(text.substr(start, lf - start), true, out);
    start = lf + 1;
  }
  return start;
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
