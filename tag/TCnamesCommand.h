// tag/TCnamesCommand.h: "jmold-tag names", which makes a program's names file.
// Every source is converted in memory as jmold would convert it with the same -d
// and -r switches; nothing but the names file (and the depfile) is written, and
// the names file only when its bytes change, so that a build sees no change
// until a marked name is added or removed.
#ifndef JMOLD_TAG_TCNAMESCOMMAND_H
#define JMOLD_TAG_TCNAMESCOMMAND_H

#include <string>
#include <vector>

#include "tag/TCconversionSwitches.h"

class TCdepfile;
class TCprogramNames;
class TCrecordingLoader;

class TCnamesCommand {
 public:
  // argv holds the arguments after "names". Returns 0, or 1 after a message on
  // standard error (a bad command line also shows the usage line).
  int run(int argc, char** argv);

 private:
  // false after a message when the command line is wrong.
  bool parse(int argc, char** argv);
  // Converts one source into names and, when not null, depfile, loading its
  // includes through loader (shared by all sources); false after the engine's
  // message.
  bool convert(const char* source, TCrecordingLoader* loader, TCprogramNames* names,
               TCdepfile* depfile) const;
  // false after a message when an output would replace a source or a switch file.
  bool outputsAreNoSources() const;
  // false after a message when an output would replace a file a source includes.
  bool outputsReplaceNoInclude(const TCrecordingLoader& loader) const;
  // Saves the names file and the depfile together, each only when its bytes
  // change; false after a message.
  bool save(const std::string& names, const std::string& rules) const;

  TCconversionSwitches switches_{"names"};
  std::vector<const char*> sources_;
  const char* namesFile_ = nullptr;
  const char* depfile_ = nullptr;
};

#endif  // JMOLD_TAG_TCNAMESCOMMAND_H
