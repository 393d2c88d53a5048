// text/TCsaveGroup.cpp: the order of a group save: temporary files complete,
// devices written, folders locked, files in place written, targets replaced.
#include "text/TCsaveGroup.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "text/TCfile.h"
#include "text/TCfolderLock.h"

namespace {

// Whether a target is there to be kept from going stale: a file, or a link (also
// one in a loop). A folder of that name is no saved file.
bool isThere(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? !S_ISDIR(st.st_mode) : errno == ELOOP;
}

}  // namespace

struct TCsaveGroup::Save {
  const char* path;
  Writer writer;
  bool optional = false;
  TCfile own;
  TCfile* file = &own;  // own, or the caller's file written already
  bool direct = false;  // written without a temporary file
  bool changesFolder = false;
  std::string folder;  // what a direct save changes, when it changes a folder
};

TCsaveGroup::TCsaveGroup() = default;
TCsaveGroup::~TCsaveGroup() = default;

void TCsaveGroup::add(const char* path, Writer writer, bool optional) {
  auto save = std::make_unique<Save>();
  save->path = path;
  save->writer = std::move(writer);
  save->optional = optional;
  saves_.push_back(std::move(save));
}

void TCsaveGroup::addWritten(const char* path, TCfile* file) {
  auto save = std::make_unique<Save>();
  save->path = path;
  save->file = file;
  saves_.push_back(std::move(save));
}

int TCsaveGroup::commit(const char** failed) {
  // Nothing a reader sees changes until every temporary file is complete.
  for (const std::unique_ptr<Save>& save : saves_) {
    if (save->file == &save->own && !save->own.open(save->path, TCfile::Replace)) {
      save->direct = true;
      save->changesFolder = TCfile::folderChangedBySave(save->path, &save->folder);
      continue;
    }
    if (save->file == &save->own) save->writer(&save->own);
    if (!save->file->complete()) return fail(*save, failed);
  }
  // A device or FIFO may wait for its reader: never while the folders are held.
  if (!writeDirect(false, failed)) return 0;
  TCfolderLock lock;
  noteFolders(&lock);
  lock.lock();
  if (!writeDirect(true, failed)) return 0;
  std::vector<TCfile*> files;
  std::vector<const Save*> owners;
  for (const std::unique_ptr<Save>& save : saves_) {
    if (save->direct) continue;
    files.push_back(save->file);
    owners.push_back(save.get());
  }
  size_t done = TCfile::replaceTargets(files.data(), files.size());
  if (done < files.size()) return fail(*owners[done], failed);
  return 1;
}

bool TCsaveGroup::writeDirect(bool inFolders, const char** failed) {
  for (const std::unique_ptr<Save>& save : saves_) {
    if (!save->direct || save->changesFolder != inFolders) continue;
    if (!save->own.open(save->path, TCfile::Write)) {
      if (save->optional && !isThere(save->path)) continue;
      return fail(*save, failed);
    }
    save->writer(&save->own);
    if (!save->own.commit()) return fail(*save, failed);
  }
  return true;
}

void TCsaveGroup::noteFolders(TCfolderLock* lock) const {
  for (const std::unique_ptr<Save>& save : saves_) {
    if (!save->direct) {
      lock->add(save->file->targetFolder());
    } else if (save->changesFolder) {
      lock->add(save->folder);
    }
  }
}

bool TCsaveGroup::fail(const Save& save, const char** failed) {
  *failed = save.path;
  for (const std::unique_ptr<Save>& other : saves_) other->file->close();
  return false;
}
