// tag/TCswitchFile.h: a file of jmold switches, one a line, for builds that cannot
// pass bytes as they are on a command line: a build tool running on a JVM (Ant,
// Maven) turns every argument into the characters of its own locale, while jmold
// takes each byte of a -d value as one Shift-JIS character. Such a build writes
// its defines into the file in Shift-JIS and names the file instead.
#ifndef JMOLD_TAG_TCSWITCHFILE_H
#define JMOLD_TAG_TCSWITCHFILE_H

#include <string>
#include <vector>

class TCswitchFile {
 public:
  // Reads the file: each line that is not empty is one switch, its bytes as they
  // are, whatever ends the line (a Shift-JIS text holds no CR or LF inside a
  // character). Returns true, or false after a message on standard error when the
  // file cannot be read or a line is no switch: one that does not start with '-'
  // and a letter would be taken for a file name, and a NUL byte cannot be passed.
  bool load(const char* path);
  // The switches in the order of the file; valid until the next load().
  const std::vector<std::string>& switches() const { return switches_; }

 private:
  std::vector<std::string> switches_;
};

#endif  // JMOLD_TAG_TCSWITCHFILE_H
