// text/TCsaveGroup.h: saves several files together, as the output, tag and map of
// one conversion are: every new text is written to a temporary file beside its
// target and closed first, and only when all of them are complete do they replace
// their targets, one after another with the cleanup signals held and the targets'
// folders locked (TCfolderLock), so a failure leaves every target as it was and two
// runs saving the same files at once leave the files of one of them.
// A target that cannot be replaced (a device, FIFO or descriptor name; a file
// written in place, see TCfile) is written after the temporary files are complete
// and before they replace their targets: devices before the folders are locked,
// files in place while they are. Those targets are not atomic, as in TCfile.
#ifndef JMOLD_TEXT_TCSAVEGROUP_H
#define JMOLD_TEXT_TCSAVEGROUP_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCfile;

class TCsaveGroup {
 public:
  // Writes a save's bytes into file, open for the save; 1, or 0 once a write
  // failed (TCfile::write's result will do).
  using Writer = std::function<int(TCfile* file)>;

  TCsaveGroup();
  TCsaveGroup(const TCsaveGroup&) = delete;
  TCsaveGroup& operator=(const TCsaveGroup&) = delete;
  // Closes what was not committed: temporary files are removed.
  ~TCsaveGroup();

  // A save of path (which must outlive the group) whose bytes writer writes when
  // commit() asks. An optional save whose target is not there and cannot be
  // created is left out silently.
  void add(const char* path, Writer writer, bool optional = false);
  // A save written already into file, open for path through a temporary file
  // (TCfile::Replace) and owned by the caller, who keeps it until the group ends.
  void addWritten(const char* path, TCfile* file);
  // Saves every file added, or none: returns 1; or 0 with *failed the path of the
  // first save that failed, every target then keeping its bytes but one written
  // in place or a device (see above). Only a rename that fails after others
  // succeeded can leave some targets new: the platform gives no way back there.
  int commit(const char** failed);

 private:
  struct Save;
  // Writes the saves that could not go to a temporary file: those of one kind,
  // devices (changing no folder) or files in place.
  bool writeDirect(bool inFolders, const char** failed);
  // Every folder a temporary file or a direct save of a file changes.
  void noteFolders(class TCfolderLock* lock) const;
  bool fail(const Save& save, const char** failed);

  std::vector<std::unique_ptr<Save>> saves_;
};

#endif  // JMOLD_TEXT_TCSAVEGROUP_H
