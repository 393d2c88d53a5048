// rename/TCmapFile.cpp: formats and writes the rename map file.
#include "rename/TCmapFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "rename/TCrenameTable.h"
#include "text/TCfile.h"

namespace {

const char kRule[] =
    "--------------------------------------------------------------------------------\n";
// "関数名変更数\t"
const char kFunctionCount[] = "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t";
// "変数名変更数\t"
const char kVariableCount[] = "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t";

// One list: its count, then "\t" source, filler to the longest source, "-> " new name.
void formatList(const char* countLine, const TCmapFile::List& list, std::string* out) {
  out->append(countLine);
  out->append(std::to_string(list.size()));
  out->push_back('\n');
  std::string source;
  size_t longest = 0;
  for (const TCrenameEntry* e : list) {
    source.clear();
    e->source.appendNarrowTo(&source);
    if (source.size() > longest) longest = source.size();
  }
  for (size_t i = 0; i < list.size(); ++i) {
    out->push_back('\t');
    size_t start = out->size();
    list[i]->source.appendNarrowTo(out);
    out->append(1 + longest - (out->size() - start), ' ');
    out->append("-> ");
    list[i]->newName.appendNarrowTo(out);
    out->push_back('\n');
  }
}

}  // namespace

TCmapFile::Result TCmapFile::write(const char* path, const TCrenameTable& functions,
                                   const TCrenameTable& variables) {
  TCfile file;
  if (!file.open(path, TCfile::Write)) {
    // Only a map that is not there may go unwritten: an old one left in place
    // would be read as the map of this run. A folder of that name is no map.
    struct stat st;
    bool there = stat(path, &st) == 0 ? !S_ISDIR(st.st_mode) : errno == ELOOP;
    return there ? WriteFailed : NotCreated;
  }
  std::string bytes;
  format(listOf(functions), listOf(variables), &bytes);
  file.write(bytes.data(), bytes.size());
  return file.commit() ? Written : WriteFailed;
}

void TCmapFile::format(const List& functions, const List& variables, std::string* out) {
  out->append(kRule);
  formatList(kFunctionCount, functions, out);
  out->append(kRule);
  formatList(kVariableCount, variables, out);
  out->append(kRule);
}

TCmapFile::List TCmapFile::listOf(const TCrenameTable& table) {
  List list;
  list.reserve(table.count());
  for (uint32_t i = 0; i < table.count(); ++i) list.push_back(table.entry(i));
  return list;
}
