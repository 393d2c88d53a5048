// text/TCfileIdentity.h: which file a path names, so that a run never writes a
// result over its own input and never writes two results into one file.
#ifndef JMOLD_TEXT_TCFILEIDENTITY_H
#define JMOLD_TEXT_TCFILEIDENTITY_H

#include <sys/types.h>

#include <string>

class TCfileIdentity {
 public:
  // Looks the path up at once; an empty path names no file.
  explicit TCfileIdentity(const char* path);

  // True when both name one existing file (same device and inode, so links and
  // different spellings of one path agree).
  bool sameExisting(const TCfileIdentity& other) const;
  // sameExisting, or both files absent under the same resolved path. A character
  // device (/dev/null and the like) takes any number of writes, so it never is.
  bool sameTarget(const TCfileIdentity& other) const;
  // True when a save to out would write the file that in names: one existing file
  // (also through a link), or one to be created under two spellings of its path
  // ("o.java", "./o.java").
  static bool saveReplaces(const char* out, const char* in) {
    TCfileIdentity a(out), b(in);
    return a.sameExisting(b) || a.sameTarget(b);
  }
  // True, with the file's device and inode numbers, when the path names an
  // existing file.
  bool existing(dev_t* device, ino_t* inode) const {
    *device = device_;
    *inode = inode_;
    return exists_;
  }
  bool isCharDevice() const { return charDevice_; }

 private:
  // The absolute path of a file that does not exist yet: its folder resolved
  // (links and "..") and its own name appended; the path as given when the
  // folder cannot be resolved.
  static std::string resolveAbsent(const char* path);

  bool exists_ = false;
  bool charDevice_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::string resolved_;  // only when the file does not exist
};

#endif  // JMOLD_TEXT_TCFILEIDENTITY_H
