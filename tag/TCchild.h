// tag/TCchild.h: starting a command and waiting for it, for the subcommands of
// jmold-tag that wrap another program ("run", "trace ... -- COMMAND"). While the
// command runs, INT, TERM and HUP sent to jmold-tag are passed on to it and
// jmold-tag waits for it, so stopping the wrapper stops the command and the
// wrapper still ends with the command's status.
#ifndef JMOLD_TAG_TCCHILD_H
#define JMOLD_TAG_TCCHILD_H

#include <sys/types.h>

class TCchild {
 public:
  // Starts argv[0] (looked up in PATH) with argv; its standard output goes to outFd
  // and its standard error to errFd, or to this process's own where one is -1.
  // Returns the child's id, or -1 after a message on standard error. A command that
  // cannot be executed ends its child with status 127 after a message on errFd. The
  // child gets the signal dispositions and mask jmold-tag was started with. From
  // now until wait() returns, INT, TERM and HUP (those not ignored at start) are
  // passed on to the child, unless the terminal sent them to both already.
  static pid_t start(char* const* argv, int outFd, int errFd);
  // Waits for the child and returns its exit status, 128 + the signal that ended
  // it, or 127 when it cannot be waited for. Signals are no longer passed on.
  static int wait(pid_t pid);
};

#endif  // JMOLD_TAG_TCCHILD_H
