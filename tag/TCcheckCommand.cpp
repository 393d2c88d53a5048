// tag/TCcheckCommand.cpp: the command line of "jmold-tag check" and its
// conversions in memory.
#include "tag/TCcheckCommand.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/TCrecordingLoader.h"
#include "tag/TCcheckReport.h"
#include "tag/TCmemoryConversion.h"

namespace {

// Parses the arguments into switches, sources and the --error flag, then converts the sources in
// turn, printing the warnings and messages of one before going on to the next. One loader and one
// report serve the whole run, so a warning already given for a shared header is not repeated, and
// the exit status covers all sources.
const char kUsage[] =
    "usage: jmold-tag check [-j] [-dNAME[=VAL]]... [-rNAME]... [--switches FILE] [--error] "
    "SOURCE...\n";

}  // namespace

int TCcheckCommand::run(int argc, char** argv) {
  if (!parse(argc, argv)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    TCcheckReport report;
    TCrecordingLoader loader;
    bool converted = true;
    for (const char* source : sources_) {
      // A failed source does not stop the loop: if the second of three fails, the third is still
      // checked and the status is 1.
      if (!check(source, &loader, &report)) converted = false;
    }
    return !converted || (error_ && report.any()) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    std::fputs("jmold-tag: out of memory\n", stderr);
    return 1;
  }
}

bool TCcheckCommand::parse(int argc, char** argv) {
  bool options = true;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // A lone "-" counts as a source, and so does everything after "--", even "--error".
    if (!options || a[0] != '-' || a[1] == '\0') {
      sources_.push_back(a);
    } else if (std::strcmp(a, "--") == 0) {
      options = false;
    } else if (std::strcmp(a, "--error") == 0) {
      error_ = true;
    } else if (std::strcmp(a, "--switches") == 0) {
      if (i + 1 == argc) {
        std::fprintf(stderr, "jmold-tag: check: %s needs a file name\n", a);
        return false;
      }
      // The increment consumes the file name, so the loop does not take it for a source.
      if (!switches_.takeFile(argv[++i])) return false;
    } else if (!switches_.take(a)) {
      return false;
    }
  }
  if (!sources_.empty()) return true;
  std::fputs("jmold-tag: check: no SOURCE\n", stderr);
  return false;
}

// Nothing of the run is kept but what the report collects.
bool TCcheckCommand::check(const char* source, TCrecordingLoader* loader, TCcheckReport* report) const {
  TCmemoryConversion conversion;
  std::string messages;
  TCmemoryConversion::Result result = conversion.run(source, switches_, loader, report, &messages);
  if (result == TCmemoryConversion::Result::Unreadable) return false;
  // Taken even when the conversion failed, so the warnings found up to then come out before the
  // engine's messages.
  std::string lines = report->takeLines();
  std::fwrite(lines.data(), 1, lines.size(), stdout);
  std::fwrite(messages.data(), 1, messages.size(), stdout);
  std::fflush(stdout);
  return result == TCmemoryConversion::Result::Converted;
}
