// tag/TCsmap.h: the source map of one converted file in the text form Java
// debuggers read from a class file's SourceDebugExtension: for every output line
// that a tag file ties to a source line, which file and line it came from.
#ifndef JMOLD_TAG_TCSMAP_H
#define JMOLD_TAG_TCSMAP_H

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

  // Builds the map of the converted file outFile, whose classes lie in the
  // package at packagePath ("app/game", "" for none), from its tag file into *out
  // (UTF-8, LF line ends). Returns 1, or 0 when a file name holds a line break,
  // which the map cannot hold (*broken gets the tag line, 0 for outFile's own
  // name; *out is left alone).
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
  static void addLine(long file, long in, long out, std::vector<Range>* blocks);
  static void addBlock(const Range& block, std::vector<Range>* ranges);
  static void appendRange(const Range& range, long* lastFile, std::string* out);
  void appendName(std::string_view name, std::string* out) const;
  std::vector<std::string_view> components(std::string_view path) const;

  std::string workingDir_;
  TCencoding utf8_{"UTF-8", TCencoding::Unconvertible::Keep};  // for every render
};

#endif  // JMOLD_TAG_TCSMAP_H
