// text/TCfile.cpp: POSIX file access for loading and saving texts.
#include "text/TCfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Follows symbolic links from path to the file they name, so that saving through a
// link replaces the file and keeps the link. A dangling link names its target.
// false for more links in a row than the system follows (a loop among them).
bool followLinks(const std::string& path, std::string* out) {
  std::string current = path;
  for (int hops = 0; hops <= TCfile::kMaxLinks; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = current;
      return true;
    }
    if (hops == TCfile::kMaxLinks) break;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = readlink(current.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return false;
    std::string link(buf.data(), static_cast<size_t>(n));
    if (!link.empty() && link[0] != '/') {
      size_t slash = current.rfind('/');
      if (slash != std::string::npos) link = current.substr(0, slash + 1) + link;
    }
    current = link;
  }
  errno = ELOOP;
  return false;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash + 1);
}

// The descriptor a name such as /dev/stdout or /proc/self/fd/3 stands for, or -1.
int descriptorNamed(const char* path) {
  static const char* const kStandard[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
  for (int fd = 0; fd < 3; ++fd) {
    if (std::strcmp(path, kStandard[fd]) == 0) return fd;
  }
  static const char* const kFolders[] = {"/dev/fd/", "/proc/self/fd/"};
  for (const char* folder : kFolders) {
    size_t n = std::strlen(folder);
    if (std::strncmp(path, folder, n) != 0 || !path[n]) continue;
    char* end;
    long fd = std::strtol(path + n, &end, 10);
    if (*end == '\0' && fd >= 0 && fd <= INT_MAX) return static_cast<int>(fd);
  }
  return -1;
}

// The same when the run was started with that descriptor open, or -1. The tool's
// own descriptors are all close-on-exec, which no inherited one is that a name
// can mean.
int inheritedDescriptorNamed(const char* path) {
  int named = descriptorNamed(path);
  int flags = named >= 0 ? fcntl(named, F_GETFD) : -1;
  return flags >= 0 && !(flags & FD_CLOEXEC) ? named : -1;
}

// The temporary files being written, for the signal handler to remove. A slot is
// filled and emptied with those signals blocked, so the handler never sees half a
// name, nor a name already renamed over its target.
struct PendingTemporary {
  volatile sig_atomic_t used;
  char path[PATH_MAX];
};
// A run saves at most a few files at once (jmold: output, tag and map).
PendingTemporary pendingTemporaries[8];
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Blocks the cleanup signals for the life of the object.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleanupSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// false when the name cannot be kept for the handler (too long, or every slot
// taken): such a temporary file must not be made.
bool registerTemporary(const char* path) {
  size_t n = std::strlen(path);
  if (n >= PATH_MAX) return false;
  for (PendingTemporary& slot : pendingTemporaries) {
    if (slot.used) continue;
    std::memcpy(slot.path, path, n + 1);
    slot.used = 1;
    return true;
  }
  return false;
}

void unregisterTemporary(const char* path) {
  for (PendingTemporary& slot : pendingTemporaries) {
    if (slot.used && std::strcmp(slot.path, path) == 0) slot.used = 0;
  }
}

// Removes the temporary files, then ends the process as the signal would have.
void removeTemporariesAndReraise(int sig) {
  for (PendingTemporary& slot : pendingTemporaries) {
    if (slot.used) unlink(slot.path);
  }
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace

void TCfile::removeTemporariesOnSignals() {
  for (int sig : kCleanupSignals) {
    struct sigaction old;
    // A signal ignored when the tool started (nohup, a background job) stays so.
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction act;
    std::memset(&act, 0, sizeof act);
    act.sa_handler = removeTemporariesAndReraise;
    sigfillset(&act.sa_mask);
    sigaction(sig, &act, nullptr);
  }
}

TCfile::~TCfile() { close(); }

int TCfile::open(const char* path, Access access) {
  if (!path || isOpen() || replacesTarget()) return 0;
  failed_ = false;
  if (access != Read) return openForSave(path, access == Replace);
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return adopt(fd, path);
}

int TCfile::openForSave(const char* path, bool replaceOnly) {
  if (!*path) return 0;  // no file has an empty name
  // A name of a descriptor the run was started with (/dev/stdout, /dev/fd/3) is
  // written through that descriptor, as the console is: replaced or opened again
  // with O_TRUNC, a file behind it would lose what the run and the shell wrote
  // to it before (all of it when it was opened for appending), and the console
  // text after the save would go to a file no longer there.
  int named = inheritedDescriptorNamed(path);
  if (named >= 0) return replaceOnly ? 0 : adopt(fcntl(named, F_DUPFD_CLOEXEC, 0), path);
  struct stat st;
  if (stat(path, &st) == 0) {
    // Devices, FIFOs, pipes and sockets cannot be replaced: write to them directly.
    if (!S_ISREG(st.st_mode)) return replaceOnly ? 0 : openDirect(path);
  } else if (errno == ELOOP) {
    return 0;  // a link loop, or more links than the system follows
  }
  std::string target;
  if (!followLinks(path, &target)) return 0;
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    // A target we could not write in place must still fail the save.
    int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return 0;
    ::close(probe);
    // Replacing would break the other links, or give the file our owner.
    if (st.st_nlink > 1 || st.st_uid != geteuid()) return replaceOnly ? 0 : openInPlace(path, target);
  }
  std::string pattern = folderOf(target) + ".jmold-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd;
  {
    SignalsHeld held;
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0 && !registerTemporary(name.data())) {
      unlink(name.data());
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return exists && !replaceOnly ? openInPlace(path, target) : 0;
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  fd_ = fd;
  path_ = path;
  target_ = target;
  temporary_ = name.data();
  return 1;
}

int TCfile::openDirect(const char* path) {
  return adopt(::open(path, O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0666), path);
}

int TCfile::adopt(int fd, const char* path) {
  if (fd < 0) return 0;
  fd_ = fd;
  path_ = path;
  return 1;
}

// Written over its old bytes, so a failure part way leaves the file partly new.
int TCfile::openInPlace(const char* path, const std::string& target) {
  if (!adopt(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC), path)) return 0;
  inPlace_ = true;
  return 1;
}

long TCfile::read(void* buffer, size_t n) {
  if (!isOpen()) return -1;
  for (;;) {
    ssize_t got = ::read(fd_, buffer, n);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

int TCfile::write(const void* buffer, size_t n) {
  if (!isOpen() || failed_) return 0;
  const char* p = static_cast<const char*>(buffer);
  while (n > 0) {
    ssize_t put = ::write(fd_, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      return 0;
    }
    p += put;
    n -= static_cast<size_t>(put);
  }
  return 1;
}

int TCfile::writePieces(const Piece* pieces, size_t count) {
  std::vector<struct iovec> io;
  io.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (pieces[i].length) io.push_back({const_cast<char*>(pieces[i].bytes), pieces[i].length});
  }
  size_t at = 0;
  while (at < io.size() && isOpen() && !failed_) {
    int n = static_cast<int>(std::min<size_t>(io.size() - at, IOV_MAX));
    ssize_t put = ::writev(fd_, io.data() + at, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      break;
    }
    // Skip what was written; a short write leaves part of one piece to retry.
    size_t left = static_cast<size_t>(put);
    while (at < io.size() && left >= io[at].iov_len) left -= io[at++].iov_len;
    if (left) {
      io[at].iov_base = static_cast<char*>(io[at].iov_base) + left;
      io[at].iov_len -= left;
    }
  }
  return isOpen() && !failed_ ? 1 : 0;
}

// A file renamed over another has its delayed blocks allocated and their writeback
// started inside the rename, at the commit; started here, block by block, that
// work is done by then and the rename takes its usual order of data first.
void TCfile::startWriteback(int64_t offset, size_t n) {
#ifdef __linux__
  if (isOpen() && !failed_) sync_file_range(fd_, offset, static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
#else
  (void)offset;
  (void)n;
#endif
}

int TCfile::writeText(const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return write(text, n);
}

int TCfile::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    failed_ = true;
    return 0;
  }
  std::vector<char> text(static_cast<size_t>(n) + 1);
  vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return write(text.data(), static_cast<size_t>(n));
}

int64_t TCfile::tell() const { return isOpen() ? lseek(fd_, 0, SEEK_CUR) : -1; }

int TCfile::readRegular(const char* path, std::string* bytes) {
  TCfile file;
  if (!file.open(path, Read)) return 0;
  int64_t size = file.sizeHint();
  if (size < 0) return 0;
  bytes->reserve(bytes->size() + static_cast<size_t>(size));
  char buffer[65536];
  for (long n; (n = file.read(buffer, sizeof buffer)) != 0;) {
    if (n < 0) return 0;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  return 1;
}

int64_t TCfile::sizeHint() const {
  struct stat st;
  if (!isOpen() || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

int TCfile::seek(int64_t position) {
  return isOpen() && lseek(fd_, position, SEEK_SET) == position ? 1 : 0;
}

void TCfile::removeTemporary() {
  if (!temporary_.empty()) {
    SignalsHeld held;
    unlink(temporary_.c_str());
    unregisterTemporary(temporary_.c_str());
  }
  temporary_.clear();
  target_.clear();
  inPlace_ = false;
}

int TCfile::commit() { return complete() && replaceTarget() ? 1 : 0; }

int TCfile::complete() {
  if (!isOpen()) return 0;
  bool ok = !failed_;
  if (ok && inPlace_ && fsync(fd_) != 0) ok = false;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  failed_ = false;
  if (ok && replacesTarget()) return 1;  // path_ kept until the rename
  removeTemporary();
  path_.clear();
  return ok ? 1 : 0;
}

int TCfile::replaceTarget() {
  if (isOpen() && !complete()) return 0;
  if (!replacesTarget()) return 1;
  bool ok;
  {
    SignalsHeld held;
    ok = rename(temporary_.c_str(), target_.c_str()) == 0;
    if (ok) {
      unregisterTemporary(temporary_.c_str());
      temporary_.clear();
    }
  }
  removeTemporary();
  path_.clear();
  return ok ? 1 : 0;
}

size_t TCfile::replaceTargets(TCfile* const* files, size_t n) {
  SignalsHeld held;
  for (size_t i = 0; i < n; ++i) {
    if (!files[i]->replaceTarget()) return i;
  }
  return n;
}

std::string TCfile::targetFolder() const { return folderOf(target_); }

bool TCfile::folderChangedBySave(const char* path, std::string* folder) {
  if (!path || !*path || inheritedDescriptorNamed(path) >= 0) return false;
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return false;
  std::string target;
  if (!followLinks(path, &target)) return false;
  *folder = folderOf(target);
  return true;
}

int TCfile::close() {
  bool ok = !failed_;
  if (isOpen() && ::close(fd_) != 0) ok = false;
  fd_ = -1;
  removeTemporary();
  path_.clear();
  failed_ = false;
  return ok ? 1 : 0;
}
