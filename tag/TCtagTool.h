// tag/TCtagTool.h: the command line of jmold-tag, the companion that fits jmold
// into a Java build: "trace" maps compiler output back to the sources (read from
// standard input, or from a command it runs), "deps" writes a depfile, "run" runs
// jmold with its console in UTF-8, "smap" gives class files the source map
// debuggers read.
#ifndef JMOLD_TAG_TCTAGTOOL_H
#define JMOLD_TAG_TCTAGTOOL_H

#include <cstdio>
#include <string>
#include <vector>

class TCtagTool {
 public:
  // Runs the command line and returns the exit status: 0 on success, 1 on a
  // failure (after a message on standard error; running out of memory is one),
  // for "run" and "trace -- COMMAND" the command's own status.
  int run(int argc, char** argv);

 private:
  int dispatch(int argc, char** argv);
  // Each subcommand gets the arguments after its name.
  int trace(int argc, char** argv);
  // "trace --list FILE -- COMMAND".
  static int traceListed(const char* listFile, char* const* command);
  int deps(int argc, char** argv);
  int runJmold(int argc, char** argv);
  // Takes run's own switches (-q, --switches FILE, each file's switches appended
  // to *fromFiles) from the front of argv, and a "--" that ends them: returns the
  // index of the command's name (argc when there is none), or -1 after a message.
  static int runSwitches(int argc, char** argv, bool* quiet, std::vector<std::string>* fromFiles);
  static int writeDepfile(const char* path, const std::string& text);
  static int usage(FILE* to, int status);
};

#endif  // JMOLD_TAG_TCTAGTOOL_H
