// text/TCfile.h: a file descriptor with the few operations the tool needs: open an
// existing file to read it, or open a file to save; read, write, position, close.
// A save to a regular file goes to a temporary file in the same folder that
// replaces the target only on commit(), so a failed save never leaves a partial file.
// Where replacing is impossible or would change more than the bytes (the folder
// takes no new file, the file has other links or another owner), the file is
// written in place, which is not atomic.
#ifndef JMOLD_TEXT_TCFILE_H
#define JMOLD_TEXT_TCFILE_H

#include <cstddef>
#include <cstdint>
#include <string>

class TCfile {
 public:
  enum Access { Read, Write, Replace };

  TCfile() = default;
  TCfile(const TCfile&) = delete;
  TCfile& operator=(const TCfile&) = delete;
  virtual ~TCfile();

  // Links in a row a save follows; one more fails it, as the system's own lookup
  // does.
  static constexpr int kMaxLinks = 40;

  // Read: opens an existing file read-only. Write: prepares a save of path (see
  // above; a target that exists and is not a regular file, such as /dev/full, a
  // FIFO or /dev/stdout on a pipe, is opened and truncated directly). Replace: a
  // save only through a temporary file that replaces the target on commit; 0,
  // with nothing created or changed, where Write would write directly or in place.
  // Returns 1 on success; 0 when this object already holds a file or the platform
  // refuses.
  int open(const char* path, Access access);
  // Makes SIGINT, SIGTERM and SIGHUP (each unless ignored already) remove the
  // temporary files of saves in progress, then end the process as they would.
  static void removeTemporariesOnSignals();
  // Bytes read, 0 at the end of the file; -1 on a read error.
  virtual long read(void* buffer, size_t n);
  // Appends the whole of the regular file at path to *bytes; 0 when it cannot be
  // opened or read, or is no regular file: a device or FIFO may never end, and a
  // second reader would take bytes from the one that reads it for its work.
  static int readRegular(const char* path, std::string* bytes);
  // Writes all n bytes, retrying short writes; returns 1, or 0 once any write
  // failed (the failure sticks until close).
  virtual int write(const void* buffer, size_t n);
  int writeText(const char* text);
  struct Piece {
    const char* bytes;
    size_t length;
  };
  // Writes the pieces in order, like write() of each; 1, or 0 once a write failed.
  int writePieces(const Piece* pieces, size_t count);
  // Starts writing the n bytes at offset, written already, to the disk without
  // waiting for them, where the system offers that; a hint that never fails.
  void startWriteback(int64_t offset, size_t n);
  // Formats without a length limit and writes the result; 1 on success.
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int64_t tell() const;
  // Size of a regular file, or -1 (devices, FIFOs, errors): a hint for reading.
  int64_t sizeHint() const;
  int seek(int64_t position);
  // Finishes a save: closes, and for a temporary file renames it over the target.
  // Returns 1 when every byte reached the file; on failure the temporary file is
  // removed and the target keeps its old bytes. The same as complete(), then
  // replaceTargets() of this file alone.
  int commit();
  // Finishes writing a save: a file written directly or in place is then saved (in
  // place, synced), a temporary file is closed and waits for replaceTargets().
  // Returns 1 when every byte reached the file; on failure the temporary file is
  // removed and the target keeps its old bytes.
  int complete();
  // True from a successful open() that writes to a temporary file until it has
  // replaced its target or was removed.
  bool replacesTarget() const { return !temporary_.empty(); }
  // The folder a temporary file's target lies in (links followed), ending in "/",
  // or "" for the working folder.
  std::string targetFolder() const;
  // The folder a save of path would change, as targetFolder(): false when it
  // changes none (a device, FIFO or socket, a name of a descriptor).
  static bool folderChangedBySave(const char* path, std::string* folder);
  // Renames the completed temporary files of files[0..n) over their targets in
  // that order, the cleanup signals held, so that no signal ends the run between
  // two of them. Files that do not replace a target are passed by. Returns n, or
  // the index of the first file whose rename failed (its temporary removed; the
  // files after it keep theirs until they are closed).
  static size_t replaceTargets(TCfile* const* files, size_t n);
  // Closes without committing: a temporary file is removed. 1 when nothing failed.
  virtual int close();
  bool isOpen() const { return fd_ >= 0; }
  bool failed() const { return failed_; }
  // The path the file was opened with (empty when closed).
  const std::string& path() const { return path_; }

 private:
  int openForSave(const char* path, bool replaceOnly);
  int openDirect(const char* path);
  // Makes fd, opened for path, the file's; 0 when fd is -1 (nothing changed).
  int adopt(int fd, const char* path);
  int openInPlace(const char* path, const std::string& target);
  // Renames the completed temporary over its target; 1, or 0 with it removed.
  int replaceTarget();
  void removeTemporary();

  int fd_ = -1;
  bool failed_ = false;
  std::string path_;
  std::string target_;     // the file a temporary replaces, symbolic links followed
  std::string temporary_;  // empty when writing directly or in place
  bool inPlace_ = false;   // over the target's own bytes: synced on commit
};

#endif  // JMOLD_TEXT_TCFILE_H
