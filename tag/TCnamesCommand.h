// tag/TCnamesCommand.h: "jmold-tag names", which makes a program's names file.
// Every source is converted in memory as jmold would convert it with the same -d
// and -r switches; nothing but the names file (and the depfile) is written, and
// the names file only when its bytes change, so that a build sees no change
// until a marked name is added or removed.
#ifndef JMOLD_TAG_TCNAMESCOMMAND_H
#define JMOLD_TAG_TCNAMESCOMMAND_H

#include <deque>
#include <string>
#include <vector>

#include "tag/TCswitchFile.h"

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
  // Takes a -j, -d or -r switch; false after a message for any other.
  bool takeSwitch(const char* a);
  // Takes every switch of a switch file; false after a message.
  bool takeSwitches(const char* path);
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

  std::vector<const char*> defines_;
  std::vector<const char*> reserved_;
  std::vector<const char*> sources_;
  // defines_ and reserved_ point into these: a deque never moves what it holds.
  std::deque<TCswitchFile> switchFiles_;
  std::vector<const char*> switchPaths_;  // the files they were read from
  const char* namesFile_ = nullptr;
  const char* depfile_ = nullptr;
  bool modern_ = false;  // -j: the modern syntax, as jmold -j reads it
};

#endif  // JMOLD_TAG_TCNAMESCOMMAND_H
