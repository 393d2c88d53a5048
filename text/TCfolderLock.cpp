// text/TCfolderLock.cpp: flock on folder descriptors, taken in one global order.
#include "text/TCfolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

namespace {

struct Held {
  dev_t device;
  ino_t inode;
  int fd;
};

// Waits for the lock; false when the folder's file system takes none.
bool lockExclusive(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

TCfolderLock::~TCfolderLock() { unlock(); }

void TCfolderLock::add(const std::string& folder) { folders_.push_back(folder); }

void TCfolderLock::lock() {
  std::vector<Held> held;
  for (const std::string& folder : folders_) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0) continue;
    if (fstat(fd, &st) != 0) {
      ::close(fd);
      continue;
    }
    held.push_back(Held{st.st_dev, st.st_ino, fd});
  }
  std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
    return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
  });
  for (size_t i = 0; i < held.size(); ++i) {
    // The same folder under another name is locked once: a second flock on
    // another descriptor of it would wait for the first.
    bool again = i > 0 && held[i].device == held[i - 1].device && held[i].inode == held[i - 1].inode;
    if (!again && lockExclusive(held[i].fd)) {
      fds_.push_back(held[i].fd);
    } else {
      ::close(held[i].fd);
    }
  }
}

void TCfolderLock::unlock() {
  for (int fd : fds_) ::close(fd);  // closing the only descriptor ends its lock
  fds_.clear();
}
