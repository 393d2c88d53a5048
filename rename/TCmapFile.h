// rename/TCmapFile.h: the rename map file: the function renames, then the variable
// renames, each list with its count, "->" aligned by bytes within a list. Lines end
// with a lone line feed. jmold writes one per run; a program's names file
// (jmold-tag names) has the same format.
#ifndef JMOLD_RENAME_TCMAPFILE_H
#define JMOLD_RENAME_TCMAPFILE_H

#include <string>
#include <string_view>
#include <vector>

#include "rename/TCrenameTable.h"

class TCfile;

class TCmapFile {
 public:
  // The entries of one list, in the order they are written.
  using List = std::vector<TCrenameEntry>;

  // The lines of the format, for its readers too: the rule (80 hyphens) before,
  // between and after the lists, the count lines that open them, "関数名変更数\t"
  // and "変数名変更数\t", and the arrow before each new name.
  static constexpr std::string_view kRule =
      "--------------------------------------------------------------------------------";
  static constexpr std::string_view kFunctionCount =
      "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t";
  static constexpr std::string_view kVariableCount =
      "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t";
  static constexpr std::string_view kArrow = "-> ";

  // Writes the map of the two tables into file, open for a save, a MiB at a time;
  // 1, or 0 once a write failed. A map is optional: whoever saves it skips one
  // that is not there and cannot be created, and reports any other failure.
  static int writeTo(TCfile* file, const TCrenameTable& functions, const TCrenameTable& variables);
  // The bytes of a map of the two lists, appended to out.
  static void format(const List& functions, const List& variables, std::string* out);
};

#endif  // JMOLD_RENAME_TCMAPFILE_H
