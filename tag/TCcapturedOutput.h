// tag/TCcapturedOutput.h: standard output captured around an in-memory
// conversion. The engine prints its messages there in Shift-JIS; the commands
// that convert in memory (names, check) show them converted to UTF-8, each
// followed by its "FILE:LINE: error: MESSAGE" form, as "jmold-tag run" shows them.
#ifndef JMOLD_TAG_TCCAPTUREDOUTPUT_H
#define JMOLD_TAG_TCCAPTUREDOUTPUT_H

#include <cstdio>
#include <string>

class TCcapturedOutput {
 public:
  // While it lives, standard output goes to a temporary file; without one the
  // messages pass unconverted.
  TCcapturedOutput();
  ~TCcapturedOutput();
  TCcapturedOutput(const TCcapturedOutput&) = delete;
  TCcapturedOutput& operator=(const TCcapturedOutput&) = delete;

  // Ends the capture and appends each line captured, converted to UTF-8, and
  // after a message about a source its error form.
  void takeLines(std::string* out);

 private:
  void restore();

  FILE* file_ = nullptr;
  int saved_ = -1;
};

#endif  // JMOLD_TAG_TCCAPTUREDOUTPUT_H
