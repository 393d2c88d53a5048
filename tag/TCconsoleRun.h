// tag/TCconsoleRun.h: jmold speaks Shift-JIS on its console while build logs are
// UTF-8. This class converts the one into the other (iconv, CP932) and runs jmold
// with its console converted for "jmold-tag run".
#ifndef JMOLD_TAG_TCCONSOLERUN_H
#define JMOLD_TAG_TCCONSOLERUN_H

#include <cstddef>
#include <string>
#include <string_view>

class TCconsoleRun {
 public:
  // Appends sjis converted to UTF-8. A byte that starts no Shift-JIS character is
  // appended unchanged, so nothing is lost.
  static void appendUtf8(std::string_view sjis, std::string* out);
  // Appends one console line converted, leaving alone each blank-separated word
  // that already is UTF-8 with non-ASCII bytes: jmold prints file names as the
  // bytes it was given, and on this platform those are UTF-8.
  static void appendConsoleLine(std::string_view line, std::string* out);
  // True when bytes are well-formed UTF-8 (ASCII included).
  static bool isUtf8(std::string_view bytes);

  // Runs argv[0] (looked up in PATH) with argv, its standard output converted line
  // by line to this process's standard output; standard input and error are shared.
  // Returns its exit status, 128 + the signal that ended it, or 127 with a message
  // when it could not be started.
  static int run(char* const* argv);

 private:
  static void relay(int fd);
  static size_t convertLines(std::string_view text, size_t from, std::string* out);
  static int waitFor(int pid);
};

#endif  // JMOLD_TAG_TCCONSOLERUN_H
