// text/TCblockWriter.h: writes full blocks of a save, on a thread of its own where
// that pays, so the text being made need not wait for the writes. A write that
// lands in the page cache takes a fraction of a millisecond a block, which a
// thread cannot win back: its wake-ups and every block read again from another
// core's cache cost more CPU time than that (4 to 8 % of a run of a million
// lines, 70 % of one of ten million), and no wall time is saved. A thread pays
// only where the writes wait for the disk and a core is idle: so the first
// kInlineBlocks blocks are written on the maker's thread, timed, and a thread
// takes the rest only when they took kSlowBlock or more each and the process may
// run on two cores or more of which the load of the last minute leaves one idle.
// Else every block is written on the maker's thread as it is full. With a thread,
// a small ring of blocks passes between the two: the maker fills one while the
// writer writes the others, and waits only when every block is still to be
// written, so memory stays a few blocks whatever the size of the text. Each block written is handed to the
// system's writeback at once (where it has a call for that), so by the commit the
// file is allocated and on its way to the disk, and replacing the target finds
// little left to do; the order of data before the rename stays the system's own.
#ifndef JMOLD_TEXT_TCBLOCKWRITER_H
#define JMOLD_TEXT_TCBLOCKWRITER_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class TCfile;

class TCblockWriter {
 public:
  // Blocks in the ring, the one being filled included.
  static constexpr int kBlocks = 3;
  // Blocks written on the maker's thread before a writer thread may start, and
  // the time a block's write takes on average, at least, where a thread pays.
  static constexpr int kInlineBlocks = 8;
  static constexpr double kSlowBlock = 0.002;
  // When a thread writes: where it pays (above), never, or from the first block
  // on (tests of the ring).
  enum class Threads { WhenFree, Never, Always };

  // Writes to file, open for a save and owned by the caller, which must outlive
  // this object or its finish(). The thread starts with the first block sent;
  // when none can be started the blocks are written on the caller's thread. A
  // failed write raises *failed and *alsoFailed too, those given (they must
  // outlive this object).
  TCblockWriter(TCfile* file, size_t blockBytes, std::atomic<bool>* failed = nullptr,
                std::atomic<bool>* alsoFailed = nullptr, Threads threads = Threads::WhenFree);
  TCblockWriter(const TCblockWriter&) = delete;
  TCblockWriter& operator=(const TCblockWriter&) = delete;
  // Writes what was sent and ends the thread, as finish() does.
  ~TCblockWriter();

  // Whether a thread writes the blocks (for tests).
  bool threaded() const { return thread_.joinable(); }
  // Whether a core is left for another thread now (see above).
  static bool coreFree();
  // Whether a thread pays for writes that took this long a block (see above).
  static bool threadPays(double secondsPerBlock) { return secondsPerBlock >= kSlowBlock && coreFree(); }

  // Takes the first n bytes of *block (blockBytes long, allocated with new[]) to
  // write, and puts in its place a free block to fill; waits while there is none.
  // A failed write sticks in the file, as there, and fails its commit.
  void send(std::unique_ptr<char[]>* block, size_t n);
  // Writes every block sent, then the n bytes at rest on the caller's thread, and
  // ends the thread: the file is then the caller's alone again.
  void finish(const char* rest, size_t n);
  // True once a write failed; safe to ask while the thread writes, so that the
  // maker can stop making a text that can no longer be saved.
  bool failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  struct Pending {
    std::unique_ptr<char[]> bytes;
    size_t n;
  };
  void start();
  void run();
  void writeOut(const char* bytes, size_t n);

  TCfile* file_;
  size_t blockBytes_;
  Threads threads_;
  bool started_ = false;  // the caller's alone
  int inlineSent_ = 0;    // blocks written on the caller's thread so far
  double inlineSeconds_ = 0;  // and the time their writes took
  int64_t written_ = 0;  // where the next block goes in the file
  std::atomic<bool> failed_{false};
  std::atomic<bool>* raise_[2];  // the callers' flags, or null
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: blocks to write, oldest at head_, and the free blocks.
  Pending queue_[kBlocks];
  int head_ = 0;
  int queued_ = 0;
  std::unique_ptr<char[]> free_[kBlocks];
  int freeCount_ = 0;
  bool stopping_ = false;
};

#endif  // JMOLD_TEXT_TCBLOCKWRITER_H
