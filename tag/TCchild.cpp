// tag/TCchild.cpp: fork and exec, the signals passed on meanwhile, and the exit
// status a shell would report.
#include "tag/TCchild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/TCprocessSetup.h"

namespace {

const int kPassedSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The child signals go to, or 0; what the handlers were before start().
volatile sig_atomic_t passTo = 0;
struct sigaction before[3];
bool installed[3];

// A signal the terminal sent reached the child too (one process group): only one
// sent to jmold-tag alone (kill, a build tool stopping its step) is passed on.
void passOn(int sig, siginfo_t* info, void*) {
  if (passTo > 0 && info->si_code != SI_KERNEL) kill(passTo, sig);
}

void holdSignals(bool hold, sigset_t* saved) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kPassedSignals) sigaddset(&set, sig);
  sigprocmask(hold ? SIG_BLOCK : SIG_SETMASK, hold ? &set : saved, hold ? saved : nullptr);
}

void installPassing() {
  for (int i = 0; i < 3; ++i) {
    struct sigaction act = {};
    installed[i] = sigaction(kPassedSignals[i], nullptr, &before[i]) == 0 &&
                   before[i].sa_handler != SIG_IGN;  // ignored at start (nohup): stays so
    if (!installed[i]) continue;
    act.sa_sigaction = passOn;
    act.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&act.sa_mask);
    sigaction(kPassedSignals[i], &act, nullptr);
  }
}

void removePassing() {
  for (int i = 0; i < 3; ++i) {
    if (installed[i]) sigaction(kPassedSignals[i], &before[i], nullptr);
    installed[i] = false;
  }
}

// In the child: only async-signal-safe calls between fork and exec.
[[noreturn]] void execChild(char* const* argv, int outFd, int errFd) {
  TCprocessSetup::restoreInChild();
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
  // Held until the child's id is known, so that none is lost in between.
  sigset_t saved;
  holdSignals(true, &saved);
  installPassing();
  pid_t pid = fork();
  int error = errno;
  if (pid == 0) execChild(argv, outFd, errFd);
  if (pid > 0) passTo = pid;
  if (pid < 0) removePassing();
  holdSignals(false, &saved);
  if (pid < 0) std::fprintf(stderr, "jmold-tag: cannot run %s: %s\n", argv[0], std::strerror(error));
  return pid;
}

int TCchild::wait(pid_t pid) {
  // Waited for without reaping first: until the passing ends the child stays a
  // zombie, so its id cannot be another process's when a signal is passed on.
  siginfo_t info;
  int got;
  do {
    got = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  } while (got < 0 && errno == EINTR);
  sigset_t saved;
  holdSignals(true, &saved);
  passTo = 0;
  removePassing();
  holdSignals(false, &saved);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
