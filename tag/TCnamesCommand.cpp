// tag/TCnamesCommand.cpp: the command line of "jmold-tag names", the conversions in
// memory and the files it writes.
#include "tag/TCnamesCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "engine/TCrecordingLoader.h"
#include "tag/TCdepfile.h"
#include "tag/TCmemoryConversion.h"
#include "tag/TCprogramNames.h"
#include "text/TCfile.h"
#include "text/TCfileIdentity.h"
#include "text/TCsaveGroup.h"

namespace {

const char kUsage[] =
    "usage: jmold-tag names [-j] [-dNAME[=VAL]]... [-rNAME]... [--switches FILE] [--depfile FILE] "
    "-o NAMESFILE SOURCE...\n";
// A depfile is a Makefile fragment, and Make reads no name across a line break.
const char kMsgLineBreak[] =
    "jmold-tag: %s: a file name holds a line break, which Make cannot read\n";

// The bytes of a regular file of the given size; false for anything else, so that a
// device is never read to its end.
bool readIfSize(const char* path, size_t size, std::string* bytes) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != size) {
    return false;
  }
  TCfile file;
  if (!file.open(path, TCfile::Read)) return false;
  char buffer[65536];
  for (long n; (n = file.read(buffer, sizeof buffer)) != 0;) {
    if (n < 0) return false;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

int TCnamesCommand::run(int argc, char** argv) {
  if (!parse(argc, argv)) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  if (!outputsAreNoSources()) return 1;
  TCprogramNames names;
  TCdepfile depfile;
  TCrecordingLoader loader;
  for (const char* source : sources_) {
    if (!convert(source, &loader, &names, depfile_ ? &depfile : nullptr)) return 1;
  }
  if (!outputsReplaceNoInclude(loader)) return 1;
  std::string rules;
  // The sources are the rule's own list: one removed must not stop make.
  if (depfile_ && !depfile.render(namesFile_, &rules, TCdepfile::EmptyRules::Every)) {
    std::fprintf(stderr, kMsgLineBreak, namesFile_);
    return 1;
  }
  return save(names.format(), rules) ? 0 : 1;
}

bool TCnamesCommand::parse(int argc, char** argv) {
  // A source named twice (also as another spelling of its path) counts once.
  std::set<std::pair<dev_t, ino_t>> files;
  std::set<std::string_view> unknown;
  bool options = true;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (!options || a[0] != '-' || a[1] == '\0') {
      struct stat st;
      bool added = stat(a, &st) == 0 ? files.emplace(st.st_dev, st.st_ino).second
                                     : unknown.emplace(a).second;
      if (added) sources_.push_back(a);
    } else if (std::strcmp(a, "--") == 0) {
      options = false;
    } else if (!std::strcmp(a, "-o") || !std::strcmp(a, "--depfile") ||
               !std::strcmp(a, "--switches")) {
      if (i + 1 == argc) {
        std::fprintf(stderr, "jmold-tag: names: %s needs a file name\n", a);
        return false;
      }
      const char* file = argv[++i];
      if (!std::strcmp(a, "-o")) namesFile_ = file;
      if (!std::strcmp(a, "--depfile")) depfile_ = file;
      if (!std::strcmp(a, "--switches") && !switches_.takeFile(file)) return false;
    } else if (!switches_.take(a)) {
      return false;
    }
  }
  if (namesFile_ && !sources_.empty()) return true;
  std::fprintf(stderr, "jmold-tag: names: %s\n", namesFile_ ? "no SOURCE" : "no -o NAMESFILE");
  return false;
}

bool TCnamesCommand::outputsAreNoSources() const {
  for (const char* out : {namesFile_, depfile_}) {
    if (!out) continue;
    for (const char* source : sources_) {
      if (TCfileIdentity::saveReplaces(out, source)) {
        std::fprintf(stderr, "jmold-tag: names: %s would replace the source %s\n", out, source);
        return false;
      }
    }
  }
  for (const char* out : {namesFile_, depfile_}) {
    if (!out) continue;
    for (const char* switches : switches_.files()) {
      if (TCfileIdentity::saveReplaces(out, switches)) {
        std::fprintf(stderr, "jmold-tag: names: %s would replace the switch file %s\n", out,
                     switches);
        return false;
      }
    }
  }
  if (depfile_ && TCfileIdentity::saveReplaces(depfile_, namesFile_)) {
    std::fprintf(stderr, "jmold-tag: names: the depfile and the names file are one: %s\n",
                 depfile_);
    return false;
  }
  return true;
}

// Which files the sources include is known only now: checked before anything is
// saved, so that "-o src/inc/Names.h" cannot replace a header.
bool TCnamesCommand::outputsReplaceNoInclude(const TCrecordingLoader& loader) const {
  for (const char* out : {namesFile_, depfile_}) {
    const std::string* header = out ? loader.pathOf(TCfileIdentity(out)) : nullptr;
    if (header) {
      std::fprintf(stderr, "jmold-tag: names: %s would replace %s, which a source includes\n", out,
                   header->c_str());
      return false;
    }
  }
  return true;
}

// The rename tables of the run are kept, and the files it read.
bool TCnamesCommand::convert(const char* source, TCrecordingLoader* loader, TCprogramNames* names,
                             TCdepfile* depfile) const {
  size_t firstInclude = loader->paths().size();
  TCmemoryConversion conversion;
  std::string messages;
  TCmemoryConversion::Result result = conversion.run(source, switches_, loader, nullptr, &messages);
  if (result == TCmemoryConversion::Result::Unreadable) return false;
  std::fwrite(messages.data(), 1, messages.size(), stderr);
  if (result != TCmemoryConversion::Result::Converted) return false;
  names->add(conversion.functions(), conversion.variables());
  if (!depfile) return true;
  // The source, then each file it was the first to include.
  const std::vector<std::string>& included = loader->paths();
  for (size_t i = firstInclude; i <= included.size(); ++i) {
    const char* file = i == firstInclude ? source : included[i - 1].c_str();
    if (!depfile->add(file)) {
      std::fprintf(stderr, kMsgLineBreak, file);
      return false;
    }
  }
  return true;
}

namespace {

// A save of bytes to path, left out when the file holds them already (its
// modification time included, so make sees no change).
void addIfChanged(TCsaveGroup* saves, const char* path, const std::string& bytes) {
  std::string old;
  if (readIfSize(path, bytes.size(), &old) && old == bytes) return;
  saves->add(path, [&bytes](TCfile* file) { return file->write(bytes.data(), bytes.size()); });
}

}  // namespace

// Saved together, whole or not at all, as jmold saves its outputs: a names file
// replaced beside an old depfile would leave a header untracked.
bool TCnamesCommand::save(const std::string& names, const std::string& rules) const {
  TCsaveGroup saves;
  addIfChanged(&saves, namesFile_, names);
  if (depfile_) addIfChanged(&saves, depfile_, rules);
  const char* failed = nullptr;
  if (saves.commit(&failed)) return true;
  std::fprintf(stderr, "jmold-tag: cannot write %s\n", failed);
  return false;
}
