// tag/TCconsoleLine.h: one line of jmold's Shift-JIS console as "jmold-tag run"
// reads it: the run's own report (banner, rules, file names, time taken) or a
// message, and for an engine message the file and line it names.
#ifndef JMOLD_TAG_TCCONSOLELINE_H
#define JMOLD_TAG_TCCONSOLELINE_H

#include <string>
#include <string_view>

class TCencoding;

class TCconsoleLine {
 public:
  // line is given without its line feed and must outlive the object.
  explicit TCconsoleLine(std::string_view line) : line_(line) {}

  // True for the lines every run prints, which say nothing about the source: the
  // banner, the rules, the input and output names, the time taken, the closing
  // line of a successful run.
  bool isReport() const;
  // For an engine message "TEXT FILE :N" or "TEXT FILE :N  \"NAME\"", appends
  // "FILE:N: error: TEXT" (and " \"NAME\"") converted by utf8, the form editors
  // and CI read, and returns true; false for any other line.
  bool appendErrorForm(const TCencoding& utf8, std::string* out) const;

 private:
  std::string_view line_;
};

#endif  // JMOLD_TAG_TCCONSOLELINE_H
