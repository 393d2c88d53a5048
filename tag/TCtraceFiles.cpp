// tag/TCtraceFiles.cpp: reading the files a trace filter is given.
#include "tag/TCtraceFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "tag/TCmapReader.h"
#include "tag/TCtagReader.h"
#include "tag/TCtrace.h"
#include "text/TCfileIdentity.h"
#include "text/TCobjText.h"

namespace {

// The tab-separated fields of one line of a --list file.
std::vector<std::string> fields(std::string_view line) {
  std::vector<std::string> result;
  // Every tab ends a field and empty fields are kept: "a<TAB><TAB>b" gives "a", "" and "b", and a
  // line without a tab gives itself as the one field.
  for (size_t begin = 0;;) {
    size_t tab = line.find('\t', begin);
    result.emplace_back(line.substr(begin, tab == std::string_view::npos ? tab : tab - begin));
    if (tab == std::string_view::npos) return result;
    begin = tab + 1;
  }
}

}  // namespace

int TCtraceFiles::addTraced(TCtrace* trace, const char* outFile, const char* tagFile,
                            const char* mapFile) {
  TCtagReader tags;
  if (!tags.load(tagFile)) {
    std::fprintf(stderr, "jmold-tag: cannot read tag file %s\n", tagFile);
    return 0;
  }
  // Stays empty when mapFile is null, which the trace takes as a file without a map.
  TCmapReader map;
  int ok = 1;
  if (mapFile && !map.load(mapFile)) {
    std::fprintf(stderr, "jmold-tag: cannot read map file %s\n", mapFile);
    ok = 0;
  }
  trace->addFile(outFile, std::move(tags), std::move(map));
  return ok;
}

int TCtraceFiles::readList(const char* listFile, std::vector<Listed>* listed) {
  TCobjText list;
  if (!list.load(listFile)) {
    std::fprintf(stderr, "jmold-tag: cannot read list file %s\n", listFile);
    return 0;
  }
  // The folder keeps its slash, so it can be put straight before a name: "build/list.txt" gives
  // "build/", and "list.txt" gives "", which leaves names as they are.
  std::string_view path(listFile);
  size_t slash = path.rfind('/');
  std::string folder(slash == std::string_view::npos ? "" : path.substr(0, slash + 1));
  // An empty name stays empty; with the folder before it, a blank map field would no longer read
  // as "no map file".
  auto fromFolder = [&folder](const std::string& name) {
    return name.empty() || name[0] == '/' ? name : folder + name;
  };
  int ok = 1;
  for (long i = 0; i < list.lineCount(); ++i) {
    // Empty lines are skipped without a message, but still count in the line numbers reported
    // below.
    if (list.lineLength(i) == 0) continue;
    std::vector<std::string> f = fields(std::string_view(list.line(i), list.lineLength(i)));
    if (f.size() < 2 || f.size() > 3) {
      std::fprintf(stderr, "jmold-tag: %s:%ld: expected OUTFILE<TAB>TAGFILE[<TAB>MAPFILE]\n",
                   listFile, i + 1);
      ok = 0;
      // Good lines after a malformed one are still listed, though the result stays 0.
      continue;
    }
    listed->push_back(Listed{fromFolder(f[0]), fromFolder(f[1]),
                             f.size() == 3 ? fromFolder(f[2]) : std::string()});
  }
  return ok;
}

int TCtraceFiles::addListed(TCtrace* trace, const char* listFile) {
  std::vector<Listed> listed;
  int ok = readList(listFile, &listed);
  for (const Listed& l : listed) {
    // With &= the call is made even when ok is already 0, so one bad file does not keep later ones
    // from loading.
    ok &= addTraced(trace, l.outFile.c_str(), l.tagFile.c_str(),
                    l.mapFile.empty() ? nullptr : l.mapFile.c_str());
  }
  return ok;
}

bool TCtraceFiles::outputReplacesNone(const char* command, const char* out, const char* tagFile,
                                      const char* outFile) {
  const char* kinds[] = {"tag file", "converted file"};
  const char* files[] = {tagFile, outFile};
  // Stops at the first clash, so at most one message is printed, the tag file's before the
  // converted file's.
  for (int i = 0; i < 2; ++i) {
    if (!TCfileIdentity::saveReplaces(out, files[i])) continue;
    std::fprintf(stderr, "jmold-tag: %s: %s would replace the %s %s\n", command, out, kinds[i],
                 files[i]);
    return false;
  }
  return true;
}

std::string TCtraceFiles::workingDir() {
  // Given no buffer, getcwd allocates one of the needed size, which is freed here once copied;
  // freeing null after a failure does nothing.
  char* dir = getcwd(nullptr, 0);
  std::string result(dir ? dir : "/");
  std::free(dir);
  return result;
}
