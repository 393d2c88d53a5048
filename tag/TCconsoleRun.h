// tag/TCconsoleRun.h: "jmold-tag run" runs jmold with its Shift-JIS console
// converted to the UTF-8 of build logs (see TCencoding), each engine message
// followed by the same in the "FILE:LINE: error: MESSAGE" form that editors and
// CI systems pick out of a log.
#ifndef JMOLD_TAG_TCCONSOLERUN_H
#define JMOLD_TAG_TCCONSOLERUN_H

#include <cstddef>
#include <string>
#include <string_view>

#include "text/TCencoding.h"

class TCconsoleRun {
 public:
  // quiet leaves out the lines of jmold's own report (banner, file names, time
  // taken), so that only messages are shown and a successful run shows nothing.
  explicit TCconsoleRun(bool quiet) : quiet_(quiet) {}

  // Runs argv[0] (looked up in PATH) with argv, its standard output converted line
  // by line to this process's standard output; standard input and error are shared.
  // Returns its exit status, 128 + the signal that ended it, or 127 with a message
  // when it could not be started.
  int run(char* const* argv) const;

 private:
  void relay(int fd) const;
  size_t convertLines(std::string_view text, size_t from, std::string* out) const;
  void convertLine(std::string_view line, bool lineFeed, std::string* out) const;

  bool quiet_;
  TCencoding utf8_{"UTF-8", TCencoding::Unconvertible::Keep};  // every line of the run
};

#endif  // JMOLD_TAG_TCCONSOLERUN_H
