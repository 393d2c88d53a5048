// driver/TCmapFile.cpp: writes the rename map file.
#include "driver/TCmapFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "rename/TCrenameTable.h"
#include "text/TCfile.h"

namespace {

const char kRule[] =
    "--------------------------------------------------------------------------------\n";
// "関数名変更数\t%d\n"
const char kFunctionCount[] = "\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t%d\n";
// "変数名変更数\t%d\n"
const char kVariableCount[] = "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t%d\n";

// One list: its count, then "\t" source, filler to the longest source, "-> " new name.
void writeList(TCfile* file, const char* countFormat, const TCrenameTable& table) {
  file->printf(countFormat, static_cast<int>(table.count()));
  size_t longest = 0;
  for (uint32_t i = 0; i < table.count(); ++i) {
    size_t n = std::strlen(table.entry(i)->source.narrow());
    if (n > longest) longest = n;
  }
  std::string line;
  for (uint32_t i = 0; i < table.count(); ++i) {
    const TCrenameEntry* e = table.entry(i);
    line.assign(1, '\t');
    e->source.appendNarrowTo(&line);
    size_t n = line.size() - 1;
    line.resize(line.size() + 1 + (longest - n), ' ');
    line += "-> ";
    e->newName.appendNarrowTo(&line);
    line.push_back('\n');
    file->write(line.data(), line.size());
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
  file.writeText(kRule);
  writeList(&file, kFunctionCount, functions);
  file.writeText(kRule);
  writeList(&file, kVariableCount, variables);
  file.writeText(kRule);
  return file.commit() ? Written : WriteFailed;
}
