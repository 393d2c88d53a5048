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
      files_.emplace(device, inode).second) {
    paths_.emplace_back(path);
  }
  return 1;
}

bool TCrecordingLoader::loaded(const TCfileIdentity& file) const {
  dev_t device;
  ino_t inode;
  return file.existing(&device, &inode) && files_.count({device, inode}) != 0;
}
