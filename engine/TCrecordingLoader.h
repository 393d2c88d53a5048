// engine/TCrecordingLoader.h: a loader from the file system that keeps a list of
// the files it loaded, each once (by device and inode, so another spelling of its
// path or a link adds nothing) under the path it was first loaded by: a run checks
// that no output replaces one of them, and a depfile names them.
#ifndef JMOLD_ENGINE_TCRECORDINGLOADER_H
#define JMOLD_ENGINE_TCRECORDINGLOADER_H

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/TCloader.h"

class TCfileIdentity;

class TCrecordingLoader : public TCloader {
 public:
  int load(TCobjText* text, const char* path) override;
  // The files loaded, in the order they were first loaded.
  const std::vector<std::string>& paths() const { return paths_; }
  // The path a file loaded was loaded by when it is the existing file that file
  // names, else null. Valid until the next load.
  const std::string* pathOf(const TCfileIdentity& file) const;

 private:
  std::vector<std::string> paths_;
  std::map<std::pair<dev_t, ino_t>, size_t> files_;  // each to its index in paths_
};

#endif  // JMOLD_ENGINE_TCRECORDINGLOADER_H
