// text/TCprocessSetup.cpp: descriptors and signal dispositions at start, and back
// for a child.
#include "text/TCprocessSetup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "text/TCfile.h"

namespace {

// The signals a write can raise, and what they were set to when the tool started
// (kept for the children, which must not inherit them ignored).
const int kWriteSignals[] = {SIGXFSZ, SIGPIPE};
struct sigaction startedWith[2];
sigset_t startMask;

// A closed standard descriptor would be taken by the next file opened, so an
// output file could receive console text: put /dev/null there first.
void reopenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace

void TCprocessSetup::prepare() {
  reopenStandardDescriptors();
  sigprocmask(SIG_SETMASK, nullptr, &startMask);
  // Past a file-size limit a write fails with EFBIG and the save reports it,
  // instead of the process being killed; a reader that went away makes the write
  // fail with EPIPE, reported like any failed save, instead of killing the tool
  // without a word.
  for (int i = 0; i < 2; ++i) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(kWriteSignals[i], &ignore, &startedWith[i]);
  }
  // An interrupted save leaves no temporary file behind.
  TCfile::removeTemporariesOnSignals();
}

void TCprocessSetup::restoreInChild() {
  for (int i = 0; i < 2; ++i) sigaction(kWriteSignals[i], &startedWith[i], nullptr);
  // A handler of this process means nothing in the program exec starts (exec sets
  // it to the default itself); an ignored signal stays ignored, as it came.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) signal(sig, SIG_DFL);
  }
  sigprocmask(SIG_SETMASK, &startMask, nullptr);
}
