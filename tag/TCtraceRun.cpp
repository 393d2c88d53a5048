// tag/TCtraceRun.cpp: two pipes read as data comes, so that neither stream can
// fill up and stall the command while the other one is waited for, and so that
// the lines of each reach the log when the command prints them.
#include "tag/TCtraceRun.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tag/TCchild.h"

int TCtraceRun::run(char* const* argv, bool* written) {
  int outFds[2], errFds[2];
  if (pipe2(outFds, O_CLOEXEC) != 0 || pipe2(errFds, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "jmold-tag: cannot run %s: %s\n", argv[0], std::strerror(errno));
    return 127;
  }
  pid_t pid = TCchild::start(argv, outFds[1], errFds[1]);
  close(outFds[1]);
  close(errFds[1]);
  Pipe out, err;
  out.fd = outFds[0];
  out.to = stdout;
  err.fd = errFds[0];
  err.to = stderr;
  if (pid >= 0) relay(&out, &err);
  close(outFds[0]);
  close(errFds[0]);
  *written = written_;
  return pid < 0 ? 127 : TCchild::wait(pid);
}

// Until both pipes are at their end, which is when the command and every process
// it started that kept them open have ended.
void TCtraceRun::relay(Pipe* out, Pipe* err) {
  Pipe* pipes[2] = {out, err};
  int open = 2;
  while (open > 0) {
    pollfd fds[2];
    for (int i = 0; i < 2; ++i) fds[i] = pollfd{pipes[i]->fd, POLLIN, 0};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (pipes[i]->fd < 0 || fds[i].revents == 0) continue;
      if (drain(pipes[i])) continue;
      emit(pipes[i], true);
      pipes[i]->fd = -1;  // poll skips it from now on; run() closes it
      --open;
    }
  }
}

bool TCtraceRun::drain(Pipe* pipe) {
  char buffer[65536];
  ssize_t n;
  do {
    n = read(pipe->fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  pipe->pending.append(buffer, static_cast<size_t>(n));
  // Only a line feed completes a line: a long line read in many pieces is then
  // scanned once, not once per piece.
  if (std::memchr(buffer, '\n', static_cast<size_t>(n))) emit(pipe, false);
  return true;
}

// Flushed every time, so a build log shows each line when the command prints it.
void TCtraceRun::emit(Pipe* pipe, bool last) {
  rewritten_.clear();
  trace_->rewriteLines(&pipe->stream, &pipe->pending, last, &rewritten_);
  if (rewritten_.empty()) return;
  if (std::fwrite(rewritten_.data(), 1, rewritten_.size(), pipe->to) != rewritten_.size() ||
      std::fflush(pipe->to) != 0) {
    written_ = false;
  }
}
