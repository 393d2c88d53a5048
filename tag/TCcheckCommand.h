// tag/TCcheckCommand.h: "jmold-tag check", which converts every source in memory
// as jmold would convert it with the same switches, writes nothing, and prints a
// warning for each thing that converts other than its writer likely meant
// (TCcheckReport).
#ifndef JMOLD_TAG_TCCHECKCOMMAND_H
#define JMOLD_TAG_TCCHECKCOMMAND_H

#include <vector>

#include "tag/TCconversionSwitches.h"

class TCcheckReport;
class TCrecordingLoader;

class TCcheckCommand {
 public:
  // argv holds the arguments after "check". Prints the warnings on standard
  // output. Returns 0 (with or without warnings), 1 with --error when a warning
  // was printed and when a source cannot be read or converted (the engine's
  // messages printed too), 2 after a message on a bad command line.
  int run(int argc, char** argv);

 private:
  // false after a message when the command line is wrong.
  bool parse(int argc, char** argv);
  // Converts one source, reporting to report; false after a message when it
  // cannot be read or converted.
  bool check(const char* source, TCrecordingLoader* loader, TCcheckReport* report) const;

  TCconversionSwitches switches_{"check"};
  std::vector<const char*> sources_;
  bool error_ = false;  // --error: warnings fail the check
};

#endif  // JMOLD_TAG_TCCHECKCOMMAND_H
