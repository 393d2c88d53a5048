// tag/TCchild.cpp: fork and exec, and the exit status a shell would report.
#include "tag/TCchild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// In the child: only async-signal-safe calls between fork and exec.
[[noreturn]] void execChild(char* const* argv, int outFd, int errFd) {
  if (outFd >= 0) dup2(outFd, 1);
  if (errFd >= 0) dup2(errFd, 2);
  execvp(argv[0], argv);
  int error = errno;
  dprintf(2, "jmold-tag: cannot run %s: %s\n", argv[0], std::strerror(error));
  _exit(127);
}

}  // namespace

pid_t TCchild::start(char* const* argv, int outFd, int errFd) {
  // What this process buffered must not be written a second time by the child.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) execChild(argv, outFd, errFd);
  if (pid < 0) std::fprintf(stderr, "jmold-tag: cannot run %s: %s\n", argv[0], std::strerror(errno));
  return pid;
}

int TCchild::wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
