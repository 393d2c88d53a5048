// tag/TCconsoleRun.h: "jmold-tag run" runs jmold with its Shift-JIS console
// converted to the UTF-8 of build logs (see TCencoding).
#ifndef JMOLD_TAG_TCCONSOLERUN_H
#define JMOLD_TAG_TCCONSOLERUN_H

#include <cstddef>
#include <string>
#include <string_view>

class TCconsoleRun {
 public:
  // Runs argv[0] (looked up in PATH) with argv, its standard output converted line
  // by line to this process's standard output; standard input and error are shared.
  // Returns its exit status, 128 + the signal that ended it, or 127 with a message
  // when it could not be started.
  static int run(char* const* argv);

 private:
  static void relay(int fd);
  static size_t convertLines(std::string_view text, size_t from, std::string* out);
};

#endif  // JMOLD_TAG_TCCONSOLERUN_H
