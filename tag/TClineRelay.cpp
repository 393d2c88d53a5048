// tag/TClineRelay.cpp: complete lines handed on whole, the rest held a short while.
#include "tag/TClineRelay.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

TClineRelay::Handler::~Handler() = default;

void TClineRelay::take(std::string_view bytes, Clock::time_point now) {
  if (passing_) {
    // The rest of a line passed on goes as it is, up to its line feed.
    size_t lf = bytes.find('\n');
    handler_->passed(bytes.substr(0, lf == std::string_view::npos ? bytes.size() : lf + 1), false);
    if (lf == std::string_view::npos) return;
    passing_ = false;
    bytes.remove_prefix(lf + 1);
  }
  if (bytes.empty()) return;
  if (pending_.empty()) since_ = now;
  size_t lf = bytes.rfind('\n');
  if (lf == std::string_view::npos) {
    pending_.append(bytes);
  } else {
    // Only the bytes just read can hold a line feed: a long line read in many
    // pieces is scanned once.
    pending_.append(bytes.substr(0, lf + 1));
    handler_->lines(pending_, false);
    pending_.assign(bytes.substr(lf + 1));
    since_ = now;
  }
  if (pending_.size() >= kMaxPending) passOn();
}

int TClineRelay::wait(Clock::time_point now) const {
  if (pending_.empty()) return -1;
  auto due = since_ + std::chrono::milliseconds(kWaitMillis);
  if (due <= now) return 0;
  // Rounded up, so that a wait never ends just before the bytes are due.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}

void TClineRelay::expire(Clock::time_point now) {
  if (!pending_.empty() && wait(now) == 0) passOn();
}

void TClineRelay::end() {
  if (!passing_) handler_->lines(pending_, true);  // passing, nothing is held
  pending_.clear();
  passing_ = false;
}

void TClineRelay::relayAll(const int* fds, TClineRelay* const* relays, size_t n) {
  std::vector<pollfd> polled(n);
  for (size_t i = 0; i < n; ++i) polled[i] = pollfd{fds[i], POLLIN, 0};
  for (size_t open = n; open > 0;) {
    int timeout = -1;
    Clock::time_point now = Clock::now();
    for (size_t i = 0; i < n; ++i) {
      int due = polled[i].fd >= 0 ? relays[i]->wait(now) : -1;
      if (due >= 0 && (timeout < 0 || due < timeout)) timeout = due;
    }
    int ready = poll(polled.data(), static_cast<nfds_t>(n), timeout);
    bool broken = ready < 0 && errno != EINTR;
    for (size_t i = 0; i < n; ++i) {
      if (polled[i].fd < 0) continue;
      TClineRelay* relay = relays[i];
      bool more = !broken && (ready <= 0 || polled[i].revents == 0 || relay->drain(polled[i].fd));
      if (more) relay->expire(Clock::now());
      if (more && !relay->handler_->gone()) continue;
      if (broken) relay->readFailed_ = true;
      if (!relay->handler_->gone()) relay->end();
      close(polled[i].fd);
      polled[i].fd = -1;  // poll passes it by from now on
      --open;
    }
  }
}

bool TClineRelay::drain(int fd) {
  char buffer[65536];
  ssize_t n;
  do {
    n = read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n < 0) readFailed_ = true;
  if (n <= 0) return false;
  take(std::string_view(buffer, static_cast<size_t>(n)), Clock::now());
  return true;
}

void TClineRelay::passOn() {
  handler_->passed(pending_, true);
  pending_.clear();
  passing_ = true;
}
