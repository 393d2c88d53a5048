// text/TCfileIdentity.cpp: stat for files that exist, the resolved folder for
// those a run is about to create.
#include "text/TCfileIdentity.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

// Stores device and inode when stat succeeds, otherwise a resolved name; the comparisons use only
// these stored values, so a file created later does not change their answer.
TCfileIdentity::TCfileIdentity(const char* path) {
  if (!path || !*path) return;
  struct stat st;
  if (stat(path, &st) == 0) {
    exists_ = true;
    charDevice_ = S_ISCHR(st.st_mode);
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return;
  }
  resolved_ = resolveAbsent(path);
}

bool TCfileIdentity::sameExisting(const TCfileIdentity& other) const {
  return exists_ && other.exists_ && device_ == other.device_ && inode_ == other.inode_;
}

bool TCfileIdentity::sameTarget(const TCfileIdentity& other) const {
  // One side's flag is enough, since sameExisting demands the same inode; an existing file never
  // matches an absent one.
  if (exists_ || other.exists_) return !charDevice_ && sameExisting(other);
  // Null and empty paths leave resolved_ empty and so match nothing, not even each other.
  return !resolved_.empty() && resolved_ == other.resolved_;
}

std::string TCfileIdentity::resolveAbsent(const char* path) {
  std::string text(path);
  size_t slash = text.find_last_of('/');
  // Keeping the slash makes "/x" give the folder "/", not an empty string.
  std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  char buffer[PATH_MAX];
  if (name.empty() || !realpath(folder.c_str(), buffer)) return text;
  std::string resolved(buffer);
  // realpath leaves a final slash only on the root: "/tmp" needs one, "/" must not become "//".
  if (resolved.back() != '/') resolved.push_back('/');
  return resolved + name;
}
