// tag/TCsmap.cpp: walks the tag file once. Output lines from the same source line
// form one block; blocks that continue one another (next source line, same number
// of output lines, right after) form one range, so an unchanged stretch of source
// takes one line of the map however long it is.
#include "tag/TCsmap.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "tag/TCdepfile.h"
#include "tag/TCtagReader.h"
#include "text/TChash.h"
#include "text/TCencoding.h"

namespace {

// Appends the components of path to *parts, ".." taking away the one before it
// when there is one to take; "" and "." are dropped.
void push(std::string_view path, std::vector<std::string_view>* parts) {
  for (size_t begin = 0; begin <= path.size();) {
    size_t slash = std::min(path.find('/', begin), path.size());
    std::string_view part = path.substr(begin, slash - begin);
    if (part == ".." && !parts->empty() && parts->back() != "..") {
      parts->pop_back();
    } else if (!part.empty() && part != ".") {
      parts->push_back(part);
    }
    begin = slash + 1;
  }
}

}  // namespace

TCsmap::TCsmap(std::string workingDir) : workingDir_(std::move(workingDir)) {}

int TCsmap::render(std::string_view outFile, std::string_view packagePath, const TCtagReader& tags,
                   std::string* out, long* broken) const {
  std::string_view outName = outFile.substr(outFile.rfind('/') + 1);
  if (TCdepfile::hasLineBreak(outName)) {
    *broken = 0;
    return 0;
  }
  std::vector<std::string_view> files;
  std::unordered_map<std::string_view, long, TCbytesHash> ids;
  std::vector<Range> blocks;
  std::string_view mainFile;  // the input: the tag file names it first
  TCtagReader::Entry entry;
  for (long k = 1; tags.entry(k, &entry); ++k) {
    // A line without a tab is what is left of a name that a line break cut.
    if (!entry.hasTab || TCdepfile::hasLineBreak(entry.name)) {
      *broken = k;
      return 0;
    }
    if (mainFile.empty()) mainFile = entry.name;
    if (entry.number <= 0 || entry.name.empty()) continue;
    auto [id, added] = ids.emplace(entry.name, static_cast<long>(files.size()) + 1);
    if (added) files.push_back(entry.name);
    addLine(id->second, entry.number, k, &blocks);
  }
  std::vector<Range> ranges;
  for (const Range& block : blocks) addBlock(block, &ranges);
  std::string text = "SMAP\n";
  appendName(outName, &text);
  text.append("\n").append(kStratum).append("\n*S ").append(kStratum).append("\n*F\n");
  for (size_t i = 0; i < files.size(); ++i) {
    text.append("+ ").append(std::to_string(i + 1)).append(" ");
    appendName(files[i].substr(files[i].rfind('/') + 1), &text);
    text.append("\n");
    appendName(sourcePath(files[i], mainFile, packagePath), &text);
    text.append("\n");
  }
  text.append("*L\n");
  long lastFile = 0;
  for (const Range& range : ranges) appendRange(range, &lastFile, &text);
  text.append("*E\n");
  *out = std::move(text);
  return 1;
}

std::string TCsmap::sourcePath(std::string_view file, std::string_view mainFile,
                               std::string_view packagePath) const {
  std::vector<std::string_view> folder = components(mainFile);
  folder.pop_back();
  std::vector<std::string_view> target = components(file);
  size_t common = 0;
  while (common < folder.size() && common + 1 < target.size() && folder[common] == target[common]) {
    ++common;
  }
  std::vector<std::string_view> parts;
  push(packagePath, &parts);
  for (size_t i = common; i < folder.size(); ++i) push("..", &parts);
  for (size_t i = common; i < target.size(); ++i) push(target[i], &parts);
  std::string result;
  for (std::string_view part : parts) (result.empty() ? result : result += '/') += part;
  return result;
}

// The components of path taken from the working folder, without "." and "..".
std::vector<std::string_view> TCsmap::components(std::string_view path) const {
  std::vector<std::string_view> parts;
  if (!path.starts_with('/')) push(workingDir_, &parts);
  push(path, &parts);
  return parts;
}

// Output line out came from line in of file: the block of the line before grows,
// or a block of one line begins.
void TCsmap::addLine(long file, long in, long out, std::vector<Range>* blocks) {
  if (!blocks->empty()) {
    Range& last = blocks->back();
    if (last.file == file && last.in == in && last.out + last.increment == out) {
      ++last.increment;
      return;
    }
  }
  blocks->push_back(Range{file, in, 1, out, 1});
}

// A block that takes up the next source line of the range before, with as many
// output lines and right after it, grows that range.
void TCsmap::addBlock(const Range& block, std::vector<Range>* ranges) {
  if (!ranges->empty()) {
    Range& last = ranges->back();
    if (last.file == block.file && last.increment == block.increment &&
        last.in + last.repeat == block.in && last.out + last.repeat * last.increment == block.out) {
      ++last.repeat;
      return;
    }
  }
  ranges->push_back(block);
}

// "in#file,repeat:out,increment", the file left out while it stays the same and
// a repeat or an increment of 1 left out always.
void TCsmap::appendRange(const Range& range, long* lastFile, std::string* out) {
  out->append(std::to_string(range.in));
  if (range.file != *lastFile) out->append("#").append(std::to_string(range.file));
  *lastFile = range.file;
  if (range.repeat != 1) out->append(",").append(std::to_string(range.repeat));
  out->append(":").append(std::to_string(range.out));
  if (range.increment != 1) out->append(",").append(std::to_string(range.increment));
  out->append("\n");
}

// File names are the bytes jmold was given, UTF-8 on this platform; a name that
// is no UTF-8 is taken as Shift-JIS, as jmold's own console would show it.
void TCsmap::appendName(std::string_view name, std::string* out) const {
  if (TCencoding::isUtf8(name)) {
    out->append(name);
  } else {
    utf8_.append(name, out);
  }
}
