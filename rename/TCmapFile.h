// rename/TCmapFile.h: the rename map file: the function renames, then the variable
// renames, each list with its count, "->" aligned by bytes within a list. Lines end
// with a lone line feed. jmold writes one per run; a program's names file
// (jmold-tag names) has the same format.
#ifndef JMOLD_RENAME_TCMAPFILE_H
#define JMOLD_RENAME_TCMAPFILE_H

#include <string>
#include <vector>

class TCrenameTable;
struct TCrenameEntry;

class TCmapFile {
 public:
  enum Result {
    Written,
    NotCreated,   // not there and cannot be created: skipped silently, the map is optional
    WriteFailed,  // there but not replaced, or a write failed: reported like a failed save
  };
  // The entries of one list, in the order they are written.
  using List = std::vector<const TCrenameEntry*>;

  static Result write(const char* path, const TCrenameTable& functions,
                      const TCrenameTable& variables);
  // The bytes of a map of the two lists, appended to out.
  static void format(const List& functions, const List& variables, std::string* out);
  // The entries of a table's rename map, ascending by source.
  static List listOf(const TCrenameTable& table);
};

#endif  // JMOLD_RENAME_TCMAPFILE_H
