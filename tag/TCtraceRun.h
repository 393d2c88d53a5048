// tag/TCtraceRun.h: "jmold-tag trace FILES -- COMMAND ARGS...": runs a compiler or
// a program with its standard output and its standard error each read through the
// trace filter, so that a build step both shows diagnostics against the sources
// and keeps the command's exit status.
#ifndef JMOLD_TAG_TCTRACERUN_H
#define JMOLD_TAG_TCTRACERUN_H

#include <cstdio>
#include <string>

#include "tag/TCtrace.h"

class TCtraceRun {
 public:
  // trace must outlive the object.
  explicit TCtraceRun(TCtrace* trace) : trace_(trace) {}

  // Runs argv[0] (looked up in PATH) with argv; standard input is shared. Returns
  // its exit status, 128 + the signal that ended it, or 127 when it could not be
  // started. *written is false when a write to this process's output failed.
  int run(char* const* argv, bool* written);

 private:
  // One of the command's two output streams, read through a pipe.
  struct Pipe {
    int fd = -1;
    FILE* to = nullptr;
    TCtrace::Stream stream;
    std::string pending;  // bytes after the last line feed read
  };
  // Reads what the pipe holds; false at its end.
  bool drain(Pipe* pipe);
  void emit(Pipe* pipe, bool last);
  void relay(Pipe* out, Pipe* err);

  TCtrace* trace_;
  std::string rewritten_;
  bool written_ = true;
};

#endif  // JMOLD_TAG_TCTRACERUN_H
