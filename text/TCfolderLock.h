// text/TCfolderLock.h: an advisory lock on the folders a group of saves changes,
// held while the saves replace their targets, so that two runs saving the same
// files at once replace them one run after the other, never mixed. The lock is
// taken on the folders themselves (flock on an open folder), so it leaves no lock
// file behind and needs no folder of its own.
#ifndef JMOLD_TEXT_TCFOLDERLOCK_H
#define JMOLD_TEXT_TCFOLDERLOCK_H

#include <string>
#include <vector>

class TCfolderLock {
 public:
  TCfolderLock() = default;
  TCfolderLock(const TCfolderLock&) = delete;
  TCfolderLock& operator=(const TCfolderLock&) = delete;
  // Unlocks what is locked.
  ~TCfolderLock();

  // Notes a folder to lock: a path ending in "/", or "" for the working folder.
  void add(const std::string& folder);
  // Locks every folder noted, each once, in the order of their device and inode
  // numbers: two runs that lock overlapping sets take the common folders in the
  // same order, so neither can hold one the other waits for while waiting itself.
  // Waits while another process holds one. A folder that cannot be opened or
  // locked (no read permission, a file system without locks) is passed by: the
  // lock only orders runs that can take it.
  void lock();
  void unlock();

 private:
  std::vector<std::string> folders_;
  std::vector<int> fds_;  // the folders locked, open while they are
};

#endif  // JMOLD_TEXT_TCFOLDERLOCK_H
