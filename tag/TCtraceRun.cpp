// tag/TCtraceRun.cpp: the command's two pipes, or standard input, read as data
// comes and written through the filter.
#include "tag/TCtraceRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tag/TCchild.h"
#include "tag/TCtraceList.h"

namespace {

// Both pipes or neither: when the second cannot be made, the first is closed
// again (errno still that of the failure).
bool openPipes(int outFds[2], int errFds[2]) {
  if (pipe2(outFds, O_CLOEXEC) != 0) return false;
  if (pipe2(errFds, O_CLOEXEC) == 0) return true;
  int error = errno;
  close(outFds[0]);
  close(outFds[1]);
  errno = error;
  return false;
}

}  // namespace

int TCtraceRun::run(char* const* argv, bool* written) {
  int outFds[2], errFds[2];
  if (!openPipes(outFds, errFds)) {
    std::fprintf(stderr, "jmold-tag: cannot run %s: %s\n", argv[0], std::strerror(errno));
    return 127;
  }
  pid_t pid = TCchild::start(argv, outFds[1], errFds[1]);
  close(outFds[1]);
  close(errFds[1]);
  Output out(trace_, list_, stdout), err(trace_, list_, stderr);
  TClineRelay outRelay(&out), errRelay(&err);
  // Until both pipes are at their end, which is when the command and every
  // process it started that kept them open have ended.
  const int fds[] = {outFds[0], errFds[0]};
  TClineRelay* const relays[] = {&outRelay, &errRelay};
  if (pid >= 0) {
    TClineRelay::relayAll(fds, relays, 2);
  } else {
    close(outFds[0]);
    close(errFds[0]);
  }
  *written = out.written() && err.written();
  return pid < 0 ? 127 : TCchild::wait(pid);
}

int TCtraceRun::filter(int fd, FILE* out) {
  Output output(trace_, list_, out);
  TClineRelay relay(&output);
  TClineRelay* const relays[] = {&relay};
  int own = dup(fd);  // the relay closes what it read; fd stays the caller's
  if (own < 0) return 0;
  TClineRelay::relayAll(&own, relays, 1);
  return output.written() && !relay.readFailed() ? 1 : 0;
}

void TCtraceRun::Output::lines(std::string_view text, bool) {
  // A trace made anew knows nothing of the diagnostic the stream is in.
  if (list_) {
    list_->refresh(trace_);
    if (reads_ != list_->reads()) stream_.block = -1;
    reads_ = list_->reads();
  }
  rewritten_.clear();
  trace_->rewriteLines(&stream_, text, &rewritten_);
  write(rewritten_);
}

// A line passed on as it is counts as a line nobody rewrote.
void TCtraceRun::Output::passed(std::string_view bytes, bool first) {
  if (first) trace_->passLine(&stream_);
  write(bytes);
}

void TCtraceRun::Output::write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), to_) != bytes.size() || std::fflush(to_) != 0) {
    written_ = false;
  }
}
