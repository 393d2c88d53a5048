// tag/TCtraceList.cpp: one stat of the list before each piece of output, and a new
// trace when it changed. The files it names are read only when a line needs them,
// so reading the list again costs one pass over its lines.
#include "tag/TCtraceList.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "tag/TCtrace.h"
#include "tag/TCtraceFiles.h"

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

TCtraceList::TCtraceList(std::string path, std::string workingDir)
    : path_(std::move(path)), workingDir_(std::move(workingDir)) {}

bool TCtraceList::refresh(TCtrace* trace) {
  struct stat now;
  bool there = stat(path_.c_str(), &now) == 0;
  if (read_ && there == there_ && (!there || sameFile(now, seen_))) return false;
  read_ = true;
  there_ = there;
  seen_ = now;
  *trace = TCtrace(workingDir_);
  ++reads_;
  good_ = true;
  if (!there) return true;
  std::vector<TCtraceFiles::Listed> listed;
  good_ = TCtraceFiles::readList(path_.c_str(), &listed) != 0;
  for (TCtraceFiles::Listed& l : listed) {
    trace->addFileLater(l.outFile, std::move(l.tagFile), std::move(l.mapFile));
  }
  return true;
}

int TCtraceList::finish() const {
  if (read_ && !there_) {
    std::fprintf(stderr, "jmold-tag: cannot read list file %s\n", path_.c_str());
    return 0;
  }
  return good_ ? 1 : 0;
}
