// tag/TCsmapTool.cpp: argument checks and file access of "smap"; TCsmap makes the
// map and TCclassFile puts it into a class. A class file is rewritten only when
// its map changes, and then atomically, so a build that stops half way leaves
// every class whole and make sees no change where there was none.
#include "tag/TCsmapTool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "tag/TCclassFile.h"
#include "tag/TCjavaPackage.h"
#include "tag/TCmapReader.h"
#include "tag/TCsmap.h"
#include "tag/TCtagReader.h"
#include "tag/TCtrace.h"
#include "tag/TCtraceFiles.h"
#include "text/TCfile.h"

namespace {

const char kNameBroken[] = "a file name holds a line break, which a source map cannot hold";
const char kOutNameBroken[] = "the output name holds a line break, which a source map cannot hold";

// The three steps are chained, so commit() is reached only after open and the full write
// succeeded. Any failure gives 0 and leaves the message to the caller, which knows what the path
// stands for.
int save(const char* path, const std::string& bytes) {
  TCfile file;
  return file.open(path, TCfile::Write) && file.write(bytes.data(), bytes.size()) && file.commit();
}

// "app/game/Main$Inner" gives "app/game"; a class of no package gives "".
std::string_view packagePath(std::string_view className) {
  size_t slash = className.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : className.substr(0, slash);
}

}  // namespace

// "--install" counts only as the first argument. Without arguments the call falls through to
// write(), which answers -1, so the caller prints the usage.
int TCsmapTool::run(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "--install") == 0) return install(argc - 1, argv + 1);
  return write(argc, argv);
}

int TCsmapTool::write(int argc, char** argv) {
  bool toFile = argc == 4 && std::strcmp(argv[2], "-o") == 0;
  if (argc != 2 && !toFile) return -1;
  if (toFile && !TCtraceFiles::outputReplacesNone("smap", argv[3], argv[1], argv[0])) return 1;
  TCtagReader tags;
  if (!tags.load(argv[1])) {
    std::fprintf(stderr, "jmold-tag: cannot read tag file %s\n", argv[1]);
    return 1;
  }
  std::string package;
  if (!TCjavaPackage::read(argv[0], smap_.utf8(), &package)) {
    std::fprintf(stderr, "jmold-tag: cannot read %s\n", argv[0]);
    return 1;
  }
  // The map goes out as it is made, never held whole; the file is opened with
  // the first piece, which comes only once the tag file is known to give a map.
  TCfile file;
  bool opened = false, written = true;
  auto sink = [&](std::string_view piece) {
    if (!toFile) {
      written = written && std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
      return;
    }
    if (!opened) written = file.open(argv[3], TCfile::Write);
    opened = true;
    written = written && file.write(piece.data(), piece.size());
  };
  long broken = 0;
  if (!smap_.render(argv[0], package, tags, sink, &broken)) {
    if (broken == 0) {
      std::fprintf(stderr, "jmold-tag: %s\n", kOutNameBroken);
    } else {
      std::fprintf(stderr, "jmold-tag: %s:%ld: %s\n", argv[1], broken, kNameBroken);
    }
    return 1;
  }
  if (!toFile) return written && std::fflush(stdout) == 0 ? 0 : 1;
  if (written && file.commit()) return 0;
  std::fprintf(stderr, "jmold-tag: cannot write %s\n", argv[3]);
  return 1;
}

// CLASSFILE... OUTFILE TAGFILE, or CLASSFILE... --list FILE.
int TCsmapTool::install(int argc, char** argv) {
  if (argc < 3) return -1;
  bool listed = std::strcmp(argv[argc - 2], "--list") == 0;
  TCtrace trace(TCtraceFiles::workingDir());
  int ok = listed ? TCtraceFiles::addListed(&trace, argv[argc - 1])
                  : TCtraceFiles::addTraced(&trace, argv[argc - 2], argv[argc - 1], nullptr);
  std::vector<std::string> classes;
  for (int i = 0; i < argc - 2; ++i) ok &= collect(argv[i], &classes);
  for (const std::string& path : classes) ok &= installOne(trace, path);
  return ok ? 0 : 1;
}

int TCsmapTool::installOne(const TCtrace& trace, const std::string& path) {
  // A class file is replaced, so it is a regular file: a device or FIFO is
  // refused, never read to an end that may not come.
  std::string bytes;
  if (!TCfile::readRegular(path.c_str(), &bytes)) {
    std::fprintf(stderr, "jmold-tag: cannot read class file %s\n", path.c_str());
    return 0;
  }
  TCclassFile cls;
  std::string error;
  if (!cls.parse(std::move(bytes), &error)) {
    std::fprintf(stderr, "jmold-tag: %s: %s; the class is left unchanged\n", path.c_str(),
                 error.c_str());
    return 0;
  }
  std::string_view package = packagePath(cls.className());
  TCtrace::FrameFile from{nullptr, nullptr};
  if (cls.sourceFile().empty() || !sourceOf(trace, cls.sourceFile(), package, &from)) {
    return 1;  // from a file jmold did not write, or from one of several alike
  }
  const Map& map = mapFor(*from.path, package, *from.tags, path);
  if (!map.ok) return 0;
  if (!TCclassFile::debugExtensionFits(map.bytes, &error)) {
    std::fprintf(stderr, "jmold-tag: %s: %s; the class is left unchanged\n", path.c_str(),
                 error.c_str());
    return 0;
  }
  std::string_view old;
  if (cls.debugExtension(&old) && old == map.text) return 1;
  std::string result;
  if (!cls.withDebugExtension(map.text, &result, &error)) {
    std::fprintf(stderr, "jmold-tag: %s: %s; the class is left unchanged\n", path.c_str(),
                 error.c_str());
    return 0;
  }
  if (save(path.c_str(), result)) return 1;
  std::fprintf(stderr, "jmold-tag: cannot write %s\n", path.c_str());
  return 0;
}

// The converted file a class came from, found as trace finds that of a frame.
int TCsmapTool::sourceOf(const TCtrace& trace, std::string_view sourceFile,
                         std::string_view package, TCtrace::FrameFile* from) {
  return trace.fileForFrame(sourceFile, package, from) ? 1 : 0;
}

const TCsmapTool::Map& TCsmapTool::mapFor(const std::string& outPath, std::string_view package,
                                          const TCtagReader& tags, const std::string& forClass) {
  auto [found, added] = maps_.try_emplace(outPath + '\n' + std::string(package));
  Map& map = found->second;
  if (!added) return map;
  // Only a map a class can hold is kept; of a longer one only its size counts.
  std::string piece;
  auto sink = [&map, &piece](std::string_view utf8) {
    piece.clear();
    TCclassFile::appendModifiedUtf8(utf8, &piece);
    map.bytes += piece.size();
    if (map.bytes <= TCclassFile::kMaxDebugExtension) map.text.append(piece);
  };
  long broken = 0;
  if (!smap_.render(outPath, package, tags, sink, &broken)) {
    if (broken == 0) {
      std::fprintf(stderr, "jmold-tag: %s: %s\n", forClass.c_str(), kOutNameBroken);
    } else {
      std::fprintf(stderr, "jmold-tag: %s: the tag file of %s, line %ld: %s\n", forClass.c_str(),
                   outPath.c_str(), broken, kNameBroken);
    }
    return map;
  }
  map.ok = true;
  return map;
}

int TCsmapTool::collect(const char* path, std::vector<std::string>* classes) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(path, error)) {
    classes->emplace_back(path);
    return 1;
  }
  // Folder by folder, so one that cannot be read is named and the others are
  // still done. Links are not followed, to folders or to class files: a link in
  // the class tree may lead to classes of another tree, which are not this
  // build's to rewrite (a class named on the command line is rewritten through
  // its link). A list, not recursion, however deep the folders go.
  int ok = 1;
  std::vector<std::string> found;
  std::vector<fs::path> folders{fs::path(path)};
  while (!folders.empty()) {
    fs::path folder = std::move(folders.back());
    folders.pop_back();
    fs::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
      std::error_code ignored;  // an entry gone or a dangling link is no class file
      fs::file_type type = it->symlink_status(ignored).type();
      if (type == fs::file_type::directory) {
        folders.push_back(it->path());
      } else if (type == fs::file_type::regular && it->path().extension() == ".class") {
        found.push_back(it->path().string());
      }
    }
    if (error) {
      std::fprintf(stderr, "jmold-tag: cannot read folder %s\n", folder.c_str());
      ok = 0;
      error.clear();
    }
  }
  std::sort(found.begin(), found.end());
  classes->insert(classes->end(), found.begin(), found.end());
  return ok;
}

