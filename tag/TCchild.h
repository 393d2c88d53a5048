// tag/TCchild.h: starting a command and waiting for it, for the subcommands of
// jmold-tag that wrap another program ("run", "trace ... -- COMMAND").
#ifndef JMOLD_TAG_TCCHILD_H
#define JMOLD_TAG_TCCHILD_H

#include <sys/types.h>

class TCchild {
 public:
  // Starts argv[0] (looked up in PATH) with argv; its standard output goes to outFd
  // and its standard error to errFd, or to this process's own where one is -1.
  // Returns the child's id, or -1 after a message on standard error. A command that
  // cannot be executed ends its child with status 127 after a message on errFd.
  static pid_t start(char* const* argv, int outFd, int errFd);
  // Waits for the child and returns its exit status, 128 + the signal that ended
  // it, or 127 when it cannot be waited for.
  static int wait(pid_t pid);
};

#endif  // JMOLD_TAG_TCCHILD_H
