// tag/TCnamesCommand.cpp: the command line of "jmold-tag names", the conversions in
// memory and the files it writes.
#include "tag/TCnamesCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string_view>
#include <utility>

#include "engine/TCconvert.h"
#include "engine/TCloader.h"
#include "engine/TCrunSetup.h"
#include "rename/TCrenameTable.h"
#include "tag/TCconsoleLine.h"
#include "tag/TCdepfile.h"
#include "tag/TCprogramNames.h"
#include "text/TCdefTable.h"
#include "text/TCencoding.h"
#include "text/TCfile.h"
#include "text/TCfileIdentity.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"

namespace {

const char kUsage[] =
    "usage: jmold-tag names [-dNAME[=VAL]]... [-rNAME]... [--switches FILE] [--depfile FILE] "
    "-o NAMESFILE SOURCE...\n";
// A depfile is a Makefile fragment, and Make reads no name across a line break.
const char kMsgLineBreak[] =
    "jmold-tag: %s: a file name holds a line break, which Make cannot read\n";

// Loads includes from the file system like jmold and notes every file it loaded.
class RecordingLoader : public TCloader {
 public:
  explicit RecordingLoader(std::vector<std::string>* loaded) : loaded_(loaded) {}
  int load(TCobjText* text, const char* path) override {
    if (!TCloader::load(text, path)) return 0;
    loaded_->emplace_back(path);
    return 1;
  }

 private:
  std::vector<std::string>* loaded_;
};

// While it lives, standard output goes to a temporary file: the engine prints its
// messages there in Shift-JIS, and they are shown converted, each followed by its
// "FILE:LINE: error: MESSAGE" form, as "jmold-tag run" shows them. Without a
// temporary file the messages pass unconverted.
class CapturedOutput {
 public:
  CapturedOutput() {
    std::fflush(stdout);
    file_ = std::tmpfile();
    saved_ = file_ ? dup(1) : -1;
    if (saved_ >= 0) dup2(fileno(file_), 1);
  }
  ~CapturedOutput() {
    restore();
    if (file_) std::fclose(file_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Ends the capture and appends each line captured, converted to UTF-8, and
  // after a message about a source its error form.
  void takeLines(std::string* out) {
    restore();
    if (!file_) return;
    std::string bytes;
    char buffer[4096];
    std::rewind(file_);
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) bytes.append(buffer, n);
    TCencoding utf8("UTF-8", TCencoding::Unconvertible::Keep);
    for (size_t start = 0; start < bytes.size();) {
      size_t lf = bytes.find('\n', start);
      size_t end = lf == std::string::npos ? bytes.size() : lf;
      std::string_view line = std::string_view(bytes).substr(start, end - start);
      utf8.appendConsole(line, out);
      out->push_back('\n');
      if (TCconsoleLine(line).appendErrorForm(utf8, out)) out->push_back('\n');
      start = end + 1;
    }
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
  }
  FILE* file_ = nullptr;
  int saved_ = -1;
};

// One existing file, also through a link, or one file the run is about to create
// under two spellings of its path ("p.names", "./p.names").
bool sameFile(const TCfileIdentity& a, const TCfileIdentity& b) {
  return a.sameExisting(b) || a.sameTarget(b);
}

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
  try {
    TCprogramNames names;
    TCdepfile depfile;
    for (const char* source : sources_) {
      if (!convert(source, &names, depfile_ ? &depfile : nullptr)) return 1;
    }
    // Both are made before either is written, so a failure writes nothing.
    std::string rules;
    // The sources are the rule's own list: one removed must not stop make.
    if (depfile_ && !depfile.render(namesFile_, &rules, TCdepfile::EmptyRules::Every)) {
      std::fprintf(stderr, kMsgLineBreak, namesFile_);
      return 1;
    }
    if (!writeIfChanged(namesFile_, names.format())) return 1;
    return !depfile_ || writeIfChanged(depfile_, rules) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    std::fputs("jmold-tag: out of memory\n", stderr);
    return 1;
  }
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
      if (!std::strcmp(a, "--switches") && !takeSwitches(file)) return false;
    } else if (!takeSwitch(a)) {
      return false;
    }
  }
  if (namesFile_ && !sources_.empty()) return true;
  std::fprintf(stderr, "jmold-tag: names: %s\n", namesFile_ ? "no SOURCE" : "no -o NAMESFILE");
  return false;
}

bool TCnamesCommand::takeSwitch(const char* a) {
  if (a[1] == 'd' || a[1] == 'D') {
    defines_.push_back(a + 2);
  } else if (a[1] == 'r' || a[1] == 'R') {
    reserved_.push_back(a + 2);
  } else {
    std::fprintf(stderr, "jmold-tag: names: unknown option %s\n", a);
    return false;
  }
  return true;
}

bool TCnamesCommand::takeSwitches(const char* path) {
  switchFiles_.emplace_back();
  if (!switchFiles_.back().load(path)) return false;
  for (const std::string& s : switchFiles_.back().switches()) {
    if (!takeSwitch(s.c_str())) return false;
  }
  return true;
}

bool TCnamesCommand::outputsAreNoSources() const {
  for (const char* out : {namesFile_, depfile_}) {
    if (!out) continue;
    TCfileIdentity output(out);
    for (const char* source : sources_) {
      if (sameFile(output, TCfileIdentity(source))) {
        std::fprintf(stderr, "jmold-tag: names: %s would replace the source %s\n", out, source);
        return false;
      }
    }
  }
  if (depfile_ && sameFile(TCfileIdentity(depfile_), TCfileIdentity(namesFile_))) {
    std::fprintf(stderr, "jmold-tag: names: the depfile and the names file are one: %s\n",
                 depfile_);
    return false;
  }
  return true;
}

// The objects of one jmold run; only the rename tables and the files read are
// kept, the output and tag lines only counted.
bool TCnamesCommand::convert(const char* source, TCprogramNames* names,
                             TCdepfile* depfile) const {
  TCdefTable macros;
  for (const char* text : defines_) TCrunSetup::define(text, &macros);
  TCobjText input;
  TCoutText output, tag;
  output.discard();
  tag.discard();
  TCdefTable enums;
  TCrenameTable functions, variables;
  if (!input.open(source)) {
    std::fprintf(stderr, "jmold-tag: cannot read %s\n", source);
    return false;
  }
  for (const char* text : reserved_) TCrunSetup::reserve(text, &functions, &variables);
  std::vector<std::string> loaded{source};
  RecordingLoader loader(&loaded);
  std::string messages;
  bool ok;
  {
    CapturedOutput captured;
    TCconvert conversion(&input, &output, &tag, &macros, &enums, &functions, &variables);
    conversion.setLoader(&loader);
    ok = conversion.run();
    captured.takeLines(&messages);
  }
  // A source that fails part way is one that cannot be read: its messages go.
  if (input.readFailed()) {
    std::fprintf(stderr, "jmold-tag: cannot read %s\n", source);
    return false;
  }
  std::fwrite(messages.data(), 1, messages.size(), stderr);
  if (!ok) return false;
  names->add(functions, variables);
  if (!depfile) return true;
  for (const std::string& file : loaded) {
    if (!depfile->add(file)) {
      std::fprintf(stderr, kMsgLineBreak, file.c_str());
      return false;
    }
  }
  return true;
}

// Saved whole or not at all; left alone, modification time included, when it
// already holds these bytes.
bool TCnamesCommand::writeIfChanged(const char* path, const std::string& bytes) {
  std::string old;
  if (readIfSize(path, bytes.size(), &old) && old == bytes) return true;
  TCfile file;
  if (file.open(path, TCfile::Write) && file.write(bytes.data(), bytes.size()) && file.commit()) {
    return true;
  }
  std::fprintf(stderr, "jmold-tag: cannot write %s\n", path);
  return false;
}
