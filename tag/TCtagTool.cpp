// tag/TCtagTool.cpp: argument checks and file access of the subcommands; the
// work itself is done by TCtrace, TCdepfile, TCconsoleRun and TCsmapTool. Messages are
// English UTF-8: they go to build logs, not to jmold's Shift-JIS console.
#include "tag/TCtagTool.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include "tag/TCcheckCommand.h"
#include "tag/TCconsoleRun.h"
#include "tag/TCdepfile.h"
#include "tag/TCnamesCommand.h"
#include "tag/TCsmapTool.h"
#include "tag/TCswitchFile.h"
#include "tag/TCtagReader.h"
#include "tag/TCtrace.h"
#include "tag/TCtraceFiles.h"
#include "tag/TCtraceList.h"
#include "tag/TCtraceRun.h"
#include "text/TCfile.h"

namespace {

const char kUsage[] =
    "usage: jmold-tag trace OUTFILE TAGFILE [MAPFILE] [-- COMMAND ARGS...]\n"
    "       jmold-tag trace --list FILE [-- COMMAND ARGS...]\n"
    "       jmold-tag deps TAGFILE OUTFILE [DEPFILE]\n"
    "       jmold-tag run [-q] [--switches FILE] -- jmold ARGS...\n"
    "       jmold-tag names [-j] [-dNAME[=VAL]]... [-rNAME]... [--switches FILE]\n"
    "                       [--depfile FILE] -o NAMESFILE SOURCE...\n"
    "       jmold-tag check [-j] [-dNAME[=VAL]]... [-rNAME]... [--switches FILE]\n"
    "                       [--error] SOURCE...\n"
    "       jmold-tag smap OUTFILE TAGFILE [-o SMAPFILE]\n"
    "       jmold-tag smap --install CLASSFILE... (OUTFILE TAGFILE | --list FILE)\n"
    "\n"
    "  trace  copies standard input to standard output, pointing javac diagnostics\n"
    "         and stack-trace frames of converted files back at their source files,\n"
    "         lines and names; FILE holds one OUTFILE<TAB>TAGFILE[<TAB>MAPFILE] a line.\n"
    "         With a COMMAND, runs it and reads its standard output and error instead,\n"
    "         each to where it was going, and ends with its exit status\n"
    "  deps   writes Make rules making OUTFILE depend on every file TAGFILE names,\n"
    "         to DEPFILE or to standard output\n"
    "  run    runs jmold, printing its Shift-JIS console as UTF-8 and each message\n"
    "         about a source also as FILE:LINE: error: MESSAGE; ends with its status.\n"
    "         -q prints only the messages, so a successful run prints nothing;\n"
    "         --switches FILE passes each line of FILE as one more switch, its bytes\n"
    "         as they are (names takes -d and -r switches from it likewise)\n"
    "  names  converts every SOURCE of one program in memory and writes NAMESFILE, the\n"
    "         generated name of every marked name for all of them (jmold -mNAMESFILE);\n"
    "         the file is rewritten only when it changes; -j reads the modern syntax\n"
    "  check  converts every SOURCE in memory and prints FILE:LINE: warning: MESSAGE\n"
    "         for what converts other than its writer likely meant (a directive jmold\n"
    "         lacks, a section or comment left open, a macro defined again, a source\n"
    "         not in Shift-JIS, and without -j current Java that -j would keep);\n"
    "         --error makes a warning fail it (status 1)\n"
    "  smap   writes the source map (JSR-45) of OUTFILE to SMAPFILE or to standard\n"
    "         output; --install stores it in each class file compiled from a\n"
    "         converted file (a folder stands for the class files below it), so that\n"
    "         debuggers show the source files and lines\n";

}  // namespace

int TCtagTool::run(int argc, char** argv) {
  // Out of memory anywhere (a tag file of gigabytes, a line that never ends) ends
  // the run with a message, never an abort; a string asked to grow past what it
  // can hold is the same failure.
  try {
    return dispatch(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::fputs("jmold-tag: out of memory\n", stderr);
  return 1;
}

int TCtagTool::dispatch(int argc, char** argv) {
  if (argc < 2) return usage(stderr, 1);
  std::string_view command = argv[1];
  if (command == "trace") return trace(argc - 2, argv + 2);
  if (command == "deps") return deps(argc - 2, argv + 2);
  if (command == "run") return runJmold(argc - 2, argv + 2);
  if (command == "names") return TCnamesCommand().run(argc - 2, argv + 2);
  if (command == "check") return TCcheckCommand().run(argc - 2, argv + 2);
  if (command == "smap") {
    int status = TCsmapTool().run(argc - 2, argv + 2);
    return status < 0 ? usage(stderr, 1) : status;
  }
  if (command == "-h" || command == "--help") return usage(stdout, 0);
  if (command == "--version") {
    std::fputs("jmold-tag " JMOLD_VERSION "\n", stdout);
    return 0;
  }
  std::fprintf(stderr, "jmold-tag: unknown command %s\n", argv[1]);
  return usage(stderr, 1);
}

int TCtagTool::trace(int argc, char** argv) {
  int files = 0;
  while (files < argc && std::strcmp(argv[files], "--") != 0) ++files;
  bool wraps = files < argc;
  if (files < 2 || files > 3 || (wraps && files + 1 == argc)) return usage(stderr, 1);
  bool listed = files == 2 && std::strcmp(argv[0], "--list") == 0;
  if (wraps && listed) return traceListed(argv[1], argv + files + 1);
  TCtrace trace(TCtraceFiles::workingDir());
  int ok = listed ? TCtraceFiles::addListed(&trace, argv[1])
                  : TCtraceFiles::addTraced(&trace, argv[0], argv[1], files == 3 ? argv[2] : nullptr);
  // Even with a file missing the input is copied or the command run, so no
  // diagnostic is lost.
  if (!wraps) return TCtraceRun(&trace).filter(0, stdout) && ok ? 0 : 1;
  bool written = true;
  int status = TCtraceRun(&trace).run(argv + files + 1, &written);
  // The command's failure comes first: that is what stops the build.
  if (status != 0) return status;
  return ok && written ? 0 : 1;
}

// The list is read when the command's output first needs it, not before the
// command starts: a wrapped build may make it, and the files it names, first.
int TCtagTool::traceListed(const char* listFile, char* const* command) {
  TCtrace trace(TCtraceFiles::workingDir());
  TCtraceList list(listFile, TCtraceFiles::workingDir());
  bool written = true;
  int status = TCtraceRun(&trace, &list).run(command, &written);
  if (status != 0) return status;
  return list.finish() && !trace.readFailed() && written ? 0 : 1;
}

int TCtagTool::deps(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage(stderr, 1);
  if (argc == 3 && !TCtraceFiles::outputReplacesNone("deps", argv[2], argv[0], argv[1])) return 1;
  TCtagReader tags;
  if (!tags.load(argv[0])) {
    std::fprintf(stderr, "jmold-tag: cannot read tag file %s\n", argv[0]);
    return 1;
  }
  TCdepfile depfile;
  long broken = 0;
  if (!depfile.collect(tags, &broken)) {
    std::fprintf(stderr,
                 "jmold-tag: %s:%ld: a file name holds a line break, which Make cannot read\n",
                 argv[0], broken);
    return 1;
  }
  std::string text;
  if (!depfile.render(argv[1], &text)) {
    std::fprintf(stderr, "jmold-tag: the output name holds a line break, which Make cannot read\n");
    return 1;
  }
  return writeDepfile(argc == 3 ? argv[2] : nullptr, text);
}

// Saved whole or not at all, so that make never reads half a depfile.
int TCtagTool::writeDepfile(const char* path, const std::string& text) {
  // A null path stands for standard output. It is flushed before the status is chosen, because a
  // write error may appear only then.
  if (!path) {
    bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return ok && std::fflush(stdout) == 0 ? 0 : 1;
  }
  TCfile file;
  // commit() comes last and only after a complete write; a failure before it takes the path to the
  // message below.
  if (file.open(path, TCfile::Write) && file.write(text.data(), text.size()) && file.commit()) {
    return 0;
  }
  std::fprintf(stderr, "jmold-tag: cannot write %s\n", path);
  return 1;
}

int TCtagTool::runJmold(int argc, char** argv) {
  bool quiet = false;
  std::vector<std::string> fromFiles;
  int first = runSwitches(argc, argv, &quiet, &fromFiles);
  if (first < 0) return 1;
  if (first >= argc) return usage(stderr, 1);
  // The files' switches come right after the command's name; jmold takes
  // switches and file names in any order.
  std::vector<char*> command{argv[first]};
  for (std::string& s : fromFiles) command.push_back(s.data());
  command.insert(command.end(), argv + first + 1, argv + argc);
  command.push_back(nullptr);
  return TCconsoleRun(quiet).run(command.data());
}

// In any order, as users write them; the first other argument is the command.
int TCtagTool::runSwitches(int argc, char** argv, bool* quiet,
                           std::vector<std::string>* fromFiles) {
  int i = 0;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "-q") == 0) {
      *quiet = true;
    } else if (std::strcmp(argv[i], "--switches") == 0) {
      if (i + 1 == argc) return usage(stderr, -1);
      TCswitchFile file;
      if (!file.load(argv[++i])) return -1;
      fromFiles->insert(fromFiles->end(), file.switches().begin(), file.switches().end());
    } else {
      break;
    }
  }
  return i < argc && std::strcmp(argv[i], "--") == 0 ? i + 1 : i;
}

// Handing the status back lets a caller print the text and return in one statement: 0 on standard
// output when help was asked for, 1 on standard error after a mistake.
int TCtagTool::usage(FILE* to, int status) {
  std::fputs(kUsage, to);
  return status;
}

