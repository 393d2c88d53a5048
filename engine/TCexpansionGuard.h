// engine/TCexpansionGuard.h: the guards against macros that expand without end.
// A run of expansions is the expansions made since the last token read from the
// source; it stops after too many expansions or too many codes put in front of the
// line, with a message. Every token read from source text starts a new run.
#ifndef JMOLD_ENGINE_TCEXPANSIONGUARD_H
#define JMOLD_ENGINE_TCEXPANSIONGUARD_H

#include <atomic>
#include <cstdint>

class TCobjText;

class TCexpansionGuard {
 public:
  // Expansions in a row that make no progress through the source, and the codes
  // they put in front of the line.
  static constexpr uint32_t kMaxRun = 100000;
  static constexpr uint64_t kMaxRunCodes = 16777216;

  // Once *writeFailed (borrowed) is raised, a write of the output or the tag has
  // failed and nothing more can be saved: the guard then stops every expansion
  // (count() and fits() fail, without a message) and the source cursor takes no
  // more lines, so the conversion ends at once and the driver reports the save.
  void stopWhen(const std::atomic<bool>* writeFailed) { writeFailed_ = writeFailed; }
  const std::atomic<bool>* stopFlag() const { return writeFailed_; }
  bool writeFailed() const { return writeFailed_->load(std::memory_order_relaxed); }

  // A token was read from the source: a new run starts.
  void restart() {
    run_ = 0;
    codes_ = 0;
  }
  // Whether an expansion has been made in the current run.
  bool running() const { return run_ > 0; }
  // The codes the current run may still put in front of the line.
  uint64_t codesLeft() const { return kMaxRunCodes - codes_; }

  // Counts one expansion that puts codes in front of the line; false (with its
  // message, naming input's file and line) when a guard stops the conversion.
  bool count(uint32_t codes, const TCobjText& input, int line);
  // Adds codes to the current run; false (with the size message) past its limit.
  bool addCodes(uint64_t codes, const TCobjText& input, int line);
  // false (with the size message) when codes is past the size limit; counts
  // nothing. For text that is built rather than put in front.
  static bool within(uint64_t codes, const TCobjText& input, int line);
  // Whether expansions that put codes in front in all still fit the run; the
  // fast paths then count them (add), else they leave them to the token loop.
  bool fits(uint64_t expansions, uint64_t codes) const {
    return countsFit(expansions, codes) && !writeFailed();
  }
  void add(uint64_t expansions, uint64_t codes) {
    run_ += static_cast<uint32_t>(expansions);
    codes_ += codes;
  }

  // What one attempt of a fast path counts on top of the run, which it changes
  // only when it succeeds (commit).
  class Attempt {
   public:
    explicit Attempt(const TCexpansionGuard& run) : run_(run) {}
    // Counts more; false once the run's guards would stop it.
    bool add(uint64_t expansions, uint64_t codes) {
      expansions_ += expansions;
      codes_ += codes;
      return run_.countsFit(expansions_, codes_);  // a failed write: see fits()
    }
    void commit(TCexpansionGuard* run) const { run->add(expansions_, codes_); }

   private:
    const TCexpansionGuard& run_;
    uint64_t expansions_ = 0;
    uint64_t codes_ = 0;
  };

 private:
  bool countsFit(uint64_t expansions, uint64_t codes) const {
    return run_ + expansions <= kMaxRun && codes_ + codes <= kMaxRunCodes;
  }

  uint32_t run_ = 0;
  uint64_t codes_ = 0;
  static const std::atomic<bool> kNever;  // the flag of a guard told of none
  const std::atomic<bool>* writeFailed_ = &kNever;
};

#endif  // JMOLD_ENGINE_TCEXPANSIONGUARD_H
