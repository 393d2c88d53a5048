// tests/support/TempDir.h: a fresh temporary folder for file tests, removed with everything
// in it when the object goes, and the small file helpers those tests share.
#ifndef JMOLD_TESTS_SUPPORT_TEMPDIR_H
#define JMOLD_TESTS_SUPPORT_TEMPDIR_H

#include <string>
#include <string_view>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // A private node of the full device in this folder, so that a save which wrongly
  // replaced a device by a regular file would damage only this copy, never
  // /dev/full itself. Empty when the node cannot be made.
  std::string fullDevice() const;
  // A folder name in this folder holding a file system of its own that takes only
  // bytes bytes (a tmpfs, so a whole page for every file), for saves that meet a
  // full disk; unmounted with the folder. Empty when none can be mounted (it takes
  // root).
  std::string smallDisk(const std::string& name, size_t bytes);

  static void writeFile(const std::string& path, std::string_view bytes);
  static std::string readFile(const std::string& path);
  // The names in a folder, sorted and joined with '|'.
  static std::string entries(const std::string& dir);
  // Waits up to a minute for events of the inotify watch (made for a folder) on
  // files whose names start with prefix; returns how many came together, 0 when
  // none came.
  static int awaitEvents(int watch, std::string_view prefix);

 private:
  std::string path_;
  std::vector<std::string> mounts_;
};

#endif  // JMOLD_TESTS_SUPPORT_TEMPDIR_H
