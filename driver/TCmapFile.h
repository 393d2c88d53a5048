// driver/TCmapFile.h: the rename map file: the function renames, then the variable
// renames, each list with its count, "->" aligned by bytes within a list. Lines end
// with a lone line feed.
#ifndef JMOLD_DRIVER_TCMAPFILE_H
#define JMOLD_DRIVER_TCMAPFILE_H

class TCrenameTable;

class TCmapFile {
 public:
  enum Result {
    Written,
    NotCreated,   // not there and cannot be created: skipped silently, the map is optional
    WriteFailed,  // there but not replaced, or a write failed: reported like a failed save
  };
  static Result write(const char* path, const TCrenameTable& functions,
                      const TCrenameTable& variables);
};

#endif  // JMOLD_DRIVER_TCMAPFILE_H
