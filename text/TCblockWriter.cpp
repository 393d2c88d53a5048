// text/TCblockWriter.cpp: the write-behind thread of a streamed save.
#include "text/TCblockWriter.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <utility>

#include "text/TCfile.h"

TCblockWriter::TCblockWriter(TCfile* file, size_t blockBytes, std::atomic<bool>* failed,
                             std::atomic<bool>* alsoFailed, Threads threads)
    : file_(file), blockBytes_(blockBytes), threads_(threads), raise_{failed, alsoFailed} {}

bool TCblockWriter::coreFree() {
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cpus = CPU_COUNT(&allowed);
#endif
  if (cpus < 2) return false;
  // The load counts this process's own thread too.
  double load;
  return getloadavg(&load, 1) == 1 && load + 1 < static_cast<double>(cpus);
}

// The thread and its spare blocks come after the blocks written on the caller's
// thread, and only where a thread pays: most saves are smaller than those, and
// never meet either.
void TCblockWriter::start() {
  started_ = true;
  if (threads_ == Threads::Never) return;
  if (threads_ == Threads::WhenFree && !threadPays(inlineSeconds_ / (inlineSent_ ? inlineSent_ : 1))) return;
  for (int i = 0; i < kBlocks - 1; ++i) free_[freeCount_++].reset(new char[blockBytes_]);
  // The thread starts with every signal blocked and keeps them so: the signals
  // that remove the temporary files then reach the main thread, whose files
  // those are, and a write past a size limit fails like any other write.
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  try {
    thread_ = std::thread(&TCblockWriter::run, this);
  } catch (const std::system_error&) {
    // No thread to be had: send() then writes on the caller's thread.
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

TCblockWriter::~TCblockWriter() { finish(nullptr, 0); }

void TCblockWriter::send(std::unique_ptr<char[]>* block, size_t n) {
  int inlineBlocks = threads_ == Threads::Always ? 0 : kInlineBlocks;
  if (!started_ && inlineSent_ >= inlineBlocks) start();
  if (!thread_.joinable()) {
    // The block is written before it is filled again; the first ones are timed.
    if (started_) {
      writeOut(block->get(), n);
      return;
    }
    auto begin = std::chrono::steady_clock::now();
    writeOut(block->get(), n);
    inlineSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ++inlineSent_;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  queue_[(head_ + queued_) % kBlocks] = Pending{std::move(*block), n};
  ++queued_;
  changed_.notify_all();
  changed_.wait(lock, [this] { return freeCount_ > 0; });
  *block = std::move(free_[--freeCount_]);
}

void TCblockWriter::finish(const char* rest, size_t n) {
  started_ = true;  // what is sent from now on is written at once
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  if (n) writeOut(rest, n);
}

// Writes the blocks in the order they were sent; after a stop, those still
// queued first.
void TCblockWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return queued_ > 0 || stopping_; });
    if (queued_ == 0) return;
    Pending block = std::move(queue_[head_]);
    lock.unlock();
    writeOut(block.bytes.get(), block.n);
    lock.lock();
    head_ = (head_ + 1) % kBlocks;
    --queued_;
    free_[freeCount_++] = std::move(block.bytes);
    changed_.notify_all();
  }
}

void TCblockWriter::writeOut(const char* bytes, size_t n) {
  if (!file_->write(bytes, n)) {
    failed_.store(true, std::memory_order_relaxed);
    for (std::atomic<bool>* flag : raise_) {
      if (flag) flag->store(true, std::memory_order_relaxed);
    }
    return;
  }
  file_->startWriteback(written_, n);
  written_ += static_cast<int64_t>(n);
}
