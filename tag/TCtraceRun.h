// tag/TCtraceRun.h: "jmold-tag trace": standard input copied to standard output
// through the trace filter, or, with "-- COMMAND ARGS...", a compiler or a program
// run with its standard output and its standard error each read through the
// filter, so that a build step both shows diagnostics against the sources and
// keeps the command's exit status. Each stream goes through a TClineRelay: whole
// lines are rewritten, a partial line that waits is passed on as it is.
#ifndef JMOLD_TAG_TCTRACERUN_H
#define JMOLD_TAG_TCTRACERUN_H

#include <cstdio>
#include <string>
#include <string_view>

#include "tag/TClineRelay.h"
#include "tag/TCtrace.h"

class TCtraceList;

class TCtraceRun {
 public:
  // trace (and list) must outlive the object. With a list, the trace is made from
  // it anew whenever it changes (see TCtraceList).
  explicit TCtraceRun(TCtrace* trace, TCtraceList* list = nullptr)
      : trace_(trace), list_(list) {}

  // Runs argv[0] (looked up in PATH) with argv; standard input is shared. Returns
  // its exit status, 128 + the signal that ended it, or 127 when it could not be
  // started. *written is false when a write to this process's output failed.
  int run(char* const* argv, bool* written);
  // Copies the stream fd to out through the filter; 1, or 0 when a read or a
  // write failed.
  int filter(int fd, FILE* out);

 private:
  // One stream: the filter's state for it and where its lines go, each flushed
  // at once so that a build log shows a line when the command prints it.
  class Output : public TClineRelay::Handler {
   public:
    Output(TCtrace* trace, TCtraceList* list, FILE* to) : trace_(trace), list_(list), to_(to) {}
    void lines(std::string_view text, bool last) override;
    void passed(std::string_view bytes, bool first) override;
    bool written() const { return written_; }
    // A write that failed (a reader that went away) ends the stream.
    bool gone() const override { return !written_; }

   private:
    void write(std::string_view bytes);

    TCtrace* trace_;
    TCtraceList* list_;
    FILE* to_;
    TCtrace::Stream stream_;
    unsigned long reads_ = 0;  // the list's reads the stream's state is of
    std::string rewritten_;
    bool written_ = true;
  };

  TCtrace* trace_;
  TCtraceList* list_;
};

#endif  // JMOLD_TAG_TCTRACERUN_H
