// tag/TCtraceList.h: the list file of "trace --list FILE -- COMMAND", read when the
// command's output first needs it and again whenever it changes, so that a trace
// wrapped around a whole build maps what the build lists on its way: on a clean
// tree the list, and the tag files it names, appear only while the build runs.
#ifndef JMOLD_TAG_TCTRACELIST_H
#define JMOLD_TAG_TCTRACELIST_H

#include <sys/stat.h>

#include <string>

class TCtrace;

class TCtraceList {
 public:
  // path is the list file as given; workingDir the folder the trace runs in.
  TCtraceList(std::string path, std::string workingDir);

  // Called before lines are rewritten. When the list was not read yet or has
  // changed since (its identity, size or modification time), puts a new trace in
  // *trace made from it, each file to be read when a line points into it, and
  // returns true: what a stream remembered of the old trace is then void. A list
  // that is not there (yet) gives a trace of no files.
  bool refresh(TCtrace* trace);
  // How many times refresh() made a new trace.
  unsigned long reads() const { return reads_; }
  // After the run: 1 when the list could be read the last time it was needed (or
  // was never needed) and every line of it was good; 0 after a message otherwise.
  int finish() const;

 private:
  std::string path_;
  std::string workingDir_;
  bool read_ = false;    // refresh() has looked at the list at least once
  bool there_ = false;   // the list was there the last time
  bool good_ = true;     // and all of its lines were good
  unsigned long reads_ = 0;
  struct stat seen_ {};  // what the list was the last time
};

#endif  // JMOLD_TAG_TCTRACELIST_H
