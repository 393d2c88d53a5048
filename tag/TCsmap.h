// tag/TCsmap.h: the source map of one converted file in the text form Java
// debuggers read from a class file's SourceDebugExtension: for every output line
// that a tag file ties to a source line, which file and line it came from.
#ifndef JMOLD_TAG_TCSMAP_H
#define JMOLD_TAG_TCSMAP_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/TCencoding.h"

class TCtagReader;

class TCsmap {
 public:
  // The stratum the map defines and makes the default: debuggers then show the
  // sources without being told to.
  static constexpr const char* kStratum = "jmold";

  // workingDir is the absolute folder relative names in tag files are taken from.
  explicit TCsmap(std::string workingDir);
  // The working folder's components point into the object's own copy of it.
  TCsmap(const TCsmap&) = delete;
  TCsmap& operator=(const TCsmap&) = delete;

  // Takes the map's text in pieces, in order; a piece never cuts a character.
  using Sink = std::function<void(std::string_view piece)>;

  // Makes the map of the converted file outFile, whose classes lie in the package
  // at packagePath ("app/game", "" for none), from its tag file (UTF-8, LF line
  // ends), and gives it to sink a piece at a time: the tag file is read twice, once
  // for the files and once for the lines, so the map is never held whole. Returns
  // 1, or 0 before any piece when a file name holds a line break, which the map
  // cannot hold (*broken gets the tag line, 0 for outFile's own name).
  int render(std::string_view outFile, std::string_view packagePath, const TCtagReader& tags,
             const Sink& sink, long* broken) const;
  // The same into *out, which is left alone on failure.
  int render(std::string_view outFile, std::string_view packagePath, const TCtagReader& tags,
             std::string* out, long* broken) const;
  // The path a debugger finds file by below a source root, as it finds a Java
  // source by its package's folders and its name: the package's folders, then
  // the way from the folder of mainFile (the converted one) to file.
  std::string sourcePath(std::string_view file, std::string_view mainFile,
                         std::string_view packagePath) const;
  // The converter into UTF-8 the maps use, for other names of the same run.
  const TCencoding& utf8() const { return utf8_; }

 private:
  // Source lines in, in + 1, ... in + repeat - 1 of one file, each given
  // increment output lines from out on: one line of the map's line section.
  struct Range {
    long file;
    long in;
    long repeat;
    long out;
    long increment;
  };
  // The line section as it is made: output lines from one source line form a
  // block, blocks that continue one another a range, and a range that can grow
  // no more is written at once, so only the last block and range are held; the
  // text goes to the sink a piece at a time.
  struct Ranges {
    Range block{};
    Range range{};
    bool hasBlock = false;
    bool hasRange = false;
    long lastFile = 0;  // the file of the range written last
    std::string text;
    const Sink* sink = nullptr;
  };
  class FileIds;
  // The first pass: every file named, numbered from 1 in the order they first
  // appear; false with *broken at a name cut by a line break.
  static bool collectFiles(const TCtagReader& tags, FileIds* ids, std::string_view* mainFile,
                           long* broken);
  void renderFiles(const FileIds& ids, std::string_view mainFile, std::string_view packagePath,
                   std::string* text, const Sink& sink) const;
  // Hands text to sink once it holds a piece's worth, or when last.
  static void flush(std::string* text, const Sink& sink, bool last);
  static void addLine(long file, long in, long out, Ranges* r);
  static void closeBlock(Ranges* r);
  static void finish(Ranges* r);
  static void appendRange(const Range& range, long* lastFile, std::string* out);
  void appendName(std::string_view name, std::string* out) const;
  // The components of the package's path, and of the folder of mainFile taken
  // from the working folder: what every file of one map is placed from.
  struct Base {
    std::vector<std::string_view> package;
    std::vector<std::string_view> mainFolder;
  };
  Base baseOf(std::string_view mainFile, std::string_view packagePath) const;
  // sourcePath() from the base, which is taken apart once for all the files of a
  // map: a long main file name or package costs once, not once a file.
  std::string sourcePath(std::string_view file, const Base& base) const;
  std::vector<std::string_view> components(std::string_view path) const;

  std::string workingDir_;
  std::vector<std::string_view> workingParts_;  // into workingDir_
  TCencoding utf8_{"UTF-8", TCencoding::Unconvertible::Keep};  // for every render
};

#endif  // JMOLD_TAG_TCSMAP_H
