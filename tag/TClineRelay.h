// tag/TClineRelay.h: one output stream of a wrapped command, handed on as it
// comes: complete lines together, so that they can be rewritten whole, and the
// start of a line passed on as it is once no line end came within kWaitMillis of
// its first byte, or kMaxPending bytes of it, with the rest of that line after it
// as it comes. A prompt or a "\r" progress line then shows at once, and memory
// stays bounded however long a line is; only whole lines are ever rewritten.
#ifndef JMOLD_TAG_TCLINERELAY_H
#define JMOLD_TAG_TCLINERELAY_H

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

class TClineRelay {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kWaitMillis = 100;
  static constexpr size_t kMaxPending = size_t(64) << 10;

  // Where the bytes go.
  class Handler {
   public:
    virtual ~Handler();
    // Complete lines, each with its line feed; with last, the end of the stream,
    // a final line without one.
    virtual void lines(std::string_view text, bool last) = 0;
    // Bytes of a line passed on as they are; first for the first piece of a line.
    virtual void passed(std::string_view bytes, bool first) = 0;
    // True once the bytes can go nowhere (whoever read them went away): the
    // stream is read no more, and its writer meets a closed pipe as it would
    // have written there itself.
    virtual bool gone() const { return false; }
  };

  // handler is borrowed.
  explicit TClineRelay(Handler* handler) : handler_(handler) {}

  // Takes bytes read from the stream at now.
  void take(std::string_view bytes, Clock::time_point now);
  // Milliseconds from now until the bytes held are due to be passed on; -1 when
  // none are held.
  int wait(Clock::time_point now) const;
  // Passes on the bytes held once they are due.
  void expire(Clock::time_point now);
  // The end of the stream: what is held goes, as a last line.
  void end();

  // Reads the streams fds[0..n) as data comes, each through relays[i], until every
  // one has ended (a read error ends one too, see readFailed, and so does its
  // handler's gone()): neither stream can fill up and stall its writer while
  // another is waited for. Each descriptor is closed when its stream ends.
  static void relayAll(const int* fds, TClineRelay* const* relays, size_t n);
  // True when the stream ended by a read error rather than at its end.
  bool readFailed() const { return readFailed_; }

 private:
  void passOn();
  // Reads what fd holds into the relay; false at its end or on an error.
  bool drain(int fd);

  Handler* handler_;
  std::string pending_;     // bytes after the last line feed, none of them passed on
  Clock::time_point since_;  // when the first of them came
  bool passing_ = false;     // the start of the current line was passed on
  bool readFailed_ = false;
};

#endif  // JMOLD_TAG_TCLINERELAY_H
