// engine/TCrecordingLoader.cpp: loads as the tool does and notes each file once.
#include "engine/TCrecordingLoader.h"

#include "text/TCfileIdentity.h"

int TCrecordingLoader::load(TCobjText* text, const char* path) {
  if (!TCloader::load(text, path)) return 0;
  TCfileIdentity file(path);
  dev_t device;
  ino_t inode;
  // A file gone again the moment after it was read replaces nothing, nor does a
  // save to a character device (/dev/null); both are still files the run read.
  if (!file.existing(&device, &inode) || file.isCharDevice() ||
      files_.emplace(std::make_pair(device, inode), paths_.size()).second) {
    paths_.emplace_back(path);
  }
  return 1;
}

const std::string* TCrecordingLoader::pathOf(const TCfileIdentity& file) const {
  dev_t device;
  ino_t inode;
  if (!file.existing(&device, &inode)) return nullptr;
  auto found = files_.find({device, inode});
  return found == files_.end() ? nullptr : &paths_[found->second];
}
