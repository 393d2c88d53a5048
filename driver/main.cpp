// driver/main.cpp: the entry point. Makes the process safe to run unattended, then
// hands the command line to the driver.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "driver/TCconsole.h"
#include "driver/TCdriver.h"
#include "text/TCfile.h"

namespace {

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

int main(int argc, char** argv) {
  reopenStandardDescriptors();
  // Past a file-size limit a write fails with EFBIG and the save reports it,
  // instead of the process being killed.
  signal(SIGXFSZ, SIG_IGN);
  // A reader that went away makes the write fail with EPIPE, reported like any
  // failed save, instead of killing the tool without a word.
  signal(SIGPIPE, SIG_IGN);
  // An interrupted save leaves no temporary file behind.
  TCfile::removeTemporariesOnSignals();
  TCconsole console;
  console.attach();
  int status = TCdriver().run(argc, argv);
  std::fflush(stdout);
  console.detach();
  return status & 0xFF;
}
