// tag/TCsmapTool.h: "jmold-tag smap", which writes the source map of a converted
// file, or installs it in the class files javac made of it, so that debuggers
// stop, list and step in the sources instead of the converted text.
#ifndef JMOLD_TAG_TCSMAPTOOL_H
#define JMOLD_TAG_TCSMAPTOOL_H

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tag/TCsmap.h"
#include "tag/TCtraceFiles.h"
#include "tag/TCtrace.h"
#include "text/TChash.h"

class TCtagReader;

class TCsmapTool {
 public:
  // Runs the subcommand with the arguments after its name; returns the exit
  // status, 0 or 1 after a message on standard error, or -1 when the arguments
  // are wrong (the caller prints the usage then).
  int run(int argc, char** argv);

 private:
  struct Map {
    bool ok = false;
    std::string text;  // modified UTF-8, when it fits a class file
    size_t bytes = 0;  // its length, also when it does not
  };

  int write(int argc, char** argv);
  int install(int argc, char** argv);
  // Gives the class file at path the map of the converted file it came from, if
  // trace knows one. Returns 1, also for a class of no converted file (it stays
  // as it is), or 0 after a message (the file unchanged).
  int installOne(const TCtrace& trace, const std::string& path);
  // Points *from at the converted file a class of package with the SourceFile
  // sourceFile came from; 0 when none or more than one may be it.
  int sourceOf(const TCtrace& trace, std::string_view sourceFile, std::string_view package,
               TCtrace::FrameFile* from);
  // The map of the converted file outPath for classes of the package at package,
  // made once; its ok is false after a message when the tag file cannot give one.
  const Map& mapFor(const std::string& outPath, std::string_view package, const TCtagReader& tags,
                    const std::string& forClass);
  // Adds path to *classes, or every class file below it when it is a folder
  // (sorted, so that messages come in a stable order). 0 after a message for each
  // folder that could not be read; the class files of the others are added still.
  static int collect(const char* path, std::vector<std::string>* classes);

  TCsmap smap_{TCtraceFiles::workingDir()};  // one for the run, and its converter
  std::unordered_map<std::string, Map, TCbytesHash> maps_;  // by converted file and package
};

#endif  // JMOLD_TAG_TCSMAPTOOL_H
