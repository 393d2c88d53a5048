// tag/TCconsoleRun.h: "jmold-tag run" runs jmold with its Shift-JIS console
// converted to the UTF-8 of build logs (see TCencoding), each engine message
// followed by the same in the "FILE:LINE: error: MESSAGE" form that editors and
// CI systems pick out of a log. The console goes through a TClineRelay: whole
// lines are converted as lines, a partial line that waits is shown as it comes.
#ifndef JMOLD_TAG_TCCONSOLERUN_H
#define JMOLD_TAG_TCCONSOLERUN_H

#include <cstddef>
#include <string>
#include <string_view>

#include "tag/TClineRelay.h"
#include "text/TCencoding.h"

class TCconsoleRun : public TClineRelay::Handler {
 public:
  // quiet leaves out the lines of jmold's own report (banner, file names, time
  // taken), so that only messages are shown and a successful run shows nothing.
  explicit TCconsoleRun(bool quiet) : quiet_(quiet) {}

  // Runs argv[0] (looked up in PATH) with argv, its standard output converted line
  // by line to this process's standard output; standard input and error are shared.
  // Returns its exit status, 128 + the signal that ended it, or 127 with a message
  // when it could not be started.
  int run(char* const* argv);

  void lines(std::string_view text, bool last) override;
  // A piece of a line shown before its end: converted as it is (never cutting a
  // character), with no error form and, with quiet, not left out.
  void passed(std::string_view bytes, bool first) override;

 private:
  void convertLine(std::string_view line, bool lineFeed, std::string* out) const;

  bool quiet_;
  TCencoding utf8_{"UTF-8", TCencoding::Unconvertible::Keep};  // every line of the run
  std::string carry_;  // a lead byte at the end of a piece, for the next one
};

#endif  // JMOLD_TAG_TCCONSOLERUN_H
