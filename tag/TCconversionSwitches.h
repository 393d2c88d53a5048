// tag/TCconversionSwitches.h: the switches of a jmold run that the commands
// converting in memory take (names, check): -j, -dNAME[=VAL] and -rNAME, on the
// command line or a line each in a switch file, and entering them into the
// tables of one conversion as jmold enters its own.
#ifndef JMOLD_TAG_TCCONVERSIONSWITCHES_H
#define JMOLD_TAG_TCCONVERSIONSWITCHES_H

#include <deque>
#include <vector>

#include "tag/TCswitchFile.h"

class TCconvert;
class TCdefTable;
class TCrenameTable;

class TCconversionSwitches {
 public:
  // command names the command in messages ("names", "check").
  explicit TCconversionSwitches(const char* command) : command_(command) {}

  // Takes one switch (its text stays the caller's, as argv does); false after a
  // message on standard error for any other.
  bool take(const char* a);
  // Takes every switch of a switch file; false after a message.
  bool takeFile(const char* path);

  // Enters the definitions and reserved names into a run's fresh tables, as
  // jmold's command line does.
  void prepare(TCdefTable* macros, TCrenameTable* functions, TCrenameTable* variables) const;
  // Sets the syntax of the conversion (after prepare).
  void prepare(TCconvert* conversion) const;
  // The switch files read, in order.
  const std::vector<const char*>& files() const { return files_; }

 private:
  const char* command_;
  std::vector<const char*> defines_;
  std::vector<const char*> reserved_;
  bool modern_ = false;  // -j: the modern syntax, as jmold -j reads it
  // defines_ and reserved_ point into these too: a deque never moves what it holds.
  std::deque<TCswitchFile> switchFiles_;
  std::vector<const char*> files_;
};

#endif  // JMOLD_TAG_TCCONVERSIONSWITCHES_H
