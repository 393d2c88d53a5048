// tag/TCsmap.cpp: walks the tag file twice, for its files and then for its lines.
// Output lines from the same source line form one block; blocks that continue one
// another (next source line, same number of output lines, right after) form one
// range, so an unchanged stretch of source takes one line of the map however long
// it is.
#include "tag/TCsmap.h"

#include <algorithm>
#include <utility>

#include "tag/TCdepfile.h"
#include "tag/TCtagReader.h"
#include "text/TCencoding.h"
#include "text/TChash.h"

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

// The files a tag file names, each numbered once: open addressing over the names
// (offsets into the tag file's bytes), at most three quarters full, so that a
// tag file naming millions of files costs at most about 16 bytes a file.
class TCsmap::FileIds {
 public:
  // base: the bytes every name lies in.
  explicit FileIds(std::string_view base) : base_(base.data()) {}
  // The number of name, from 1; a name met first is added.
  long idOf(std::string_view name) {
    if ((names_.size() + 1) * 4 > slots_.size() * 3) grow();
    size_t slot = slotOf(name);
    if (slots_[slot] == 0) {
      uint64_t offset = static_cast<uint64_t>(name.data() - base_);
      names_.push_back(offset << 32 | name.size());
      slots_[slot] = static_cast<uint32_t>(names_.size());
    }
    return slots_[slot];
  }
  size_t count() const { return names_.size(); }
  // File i, from 0.
  std::string_view name(size_t i) const {
    return std::string_view(base_ + (names_[i] >> 32), names_[i] & 0xFFFFFFFFu);
  }

 private:
  // The slot that holds name, or the empty one where it would go.
  size_t slotOf(std::string_view name) const {
    size_t mask = slots_.size() - 1;
    for (size_t slot = TChash::process().bytes(name) & mask;; slot = (slot + 1) & mask) {
      if (slots_[slot] == 0 || this->name(slots_[slot] - 1) == name) return slot;
    }
  }
  void grow() {
    std::vector<uint32_t> bigger(slots_.empty() ? 64 : slots_.size() * 2, 0);
    slots_.swap(bigger);
    for (size_t i = 0; i < names_.size(); ++i) slots_[slotOf(name(i))] = static_cast<uint32_t>(i + 1);
  }

  const char* base_;
  std::vector<uint32_t> slots_;  // a file's number, or 0 for an empty slot
  std::vector<uint64_t> names_;  // offset << 32 | length (a tag file's offsets take 32 bits)
};

namespace {

// What the map gathers before it hands a piece on.
const size_t kPieceBytes = size_t(1) << 16;

}  // namespace

TCsmap::TCsmap(std::string workingDir) : workingDir_(std::move(workingDir)) {
  push(workingDir_, &workingParts_);
}

int TCsmap::render(std::string_view outFile, std::string_view packagePath, const TCtagReader& tags,
                   std::string* out, long* broken) const {
  std::string text;
  if (!render(outFile, packagePath, tags, [&text](std::string_view piece) { text.append(piece); },
              broken)) {
    return 0;
  }
  *out = std::move(text);
  return 1;
}

int TCsmap::render(std::string_view outFile, std::string_view packagePath, const TCtagReader& tags,
                   const Sink& sink, long* broken) const {
  std::string_view outName = outFile.substr(outFile.rfind('/') + 1);
  if (TCdepfile::hasLineBreak(outName)) {
    *broken = 0;
    return 0;
  }
  FileIds ids(tags.bytes());
  std::string_view mainFile;  // the input: the tag file names it first
  if (!collectFiles(tags, &ids, &mainFile, broken)) return 0;
  Ranges ranges;
  ranges.sink = &sink;
  ranges.text = "SMAP\n";
  appendName(outName, &ranges.text);
  ranges.text.append("\n").append(kStratum).append("\n*S ").append(kStratum).append("\n*F\n");
  renderFiles(ids, mainFile, packagePath, &ranges.text, sink);
  ranges.text.append("*L\n");
  TCtagReader::Entry entry;
  size_t at = 0;
  std::string_view lastName;  // most lines name the file of the line before
  long lastId = 0;
  for (long k = 1; tags.next(&at, &entry); ++k) {
    if (entry.number <= 0 || entry.name.empty()) continue;
    if (entry.name != lastName) {
      lastName = entry.name;
      lastId = ids.idOf(lastName);
    }
    addLine(lastId, entry.number, k, &ranges);
  }
  finish(&ranges);
  ranges.text.append("*E\n");
  flush(&ranges.text, sink, true);
  return 1;
}

bool TCsmap::collectFiles(const TCtagReader& tags, FileIds* ids, std::string_view* mainFile,
                          long* broken) {
  TCtagReader::Entry entry;
  size_t at = 0;
  for (long k = 1; tags.next(&at, &entry); ++k) {
    // A line without a tab is what is left of a name that a line break cut.
    if (!entry.hasTab || TCdepfile::hasLineBreak(entry.name)) {
      *broken = k;
      return false;
    }
    if (mainFile->empty()) *mainFile = entry.name;
    if (entry.number > 0 && !entry.name.empty()) ids->idOf(entry.name);
  }
  return true;
}

// "+ N base" and the path below the source root, for every file.
void TCsmap::renderFiles(const FileIds& ids, std::string_view mainFile, std::string_view packagePath,
                         std::string* text, const Sink& sink) const {
  Base base = baseOf(mainFile, packagePath);
  for (size_t i = 0; i < ids.count(); ++i) {
    std::string_view file = ids.name(i);
    text->append("+ ").append(std::to_string(i + 1)).append(" ");
    appendName(file.substr(file.rfind('/') + 1), text);
    text->append("\n");
    appendName(sourcePath(file, base), text);
    text->append("\n");
    flush(text, sink, false);
  }
}

void TCsmap::flush(std::string* text, const Sink& sink, bool last) {
  if (last ? text->empty() : text->size() < kPieceBytes) return;
  sink(*text);
  text->clear();
}

std::string TCsmap::sourcePath(std::string_view file, std::string_view mainFile,
                               std::string_view packagePath) const {
  return sourcePath(file, baseOf(mainFile, packagePath));
}

TCsmap::Base TCsmap::baseOf(std::string_view mainFile, std::string_view packagePath) const {
  Base base;
  push(packagePath, &base.package);
  // A name such as ".." or "/" has no component left, and no folder to drop.
  base.mainFolder = components(mainFile);
  if (!base.mainFolder.empty()) base.mainFolder.pop_back();
  return base;
}

std::string TCsmap::sourcePath(std::string_view file, const Base& base) const {
  const std::vector<std::string_view>& folder = base.mainFolder;
  std::vector<std::string_view> target = components(file);
  size_t common = 0;
  while (common < folder.size() && common + 1 < target.size() && folder[common] == target[common]) {
    ++common;
  }
  std::vector<std::string_view> parts = base.package;
  for (size_t i = common; i < folder.size(); ++i) push("..", &parts);
  for (size_t i = common; i < target.size(); ++i) push(target[i], &parts);
  std::string result;
  for (std::string_view part : parts) (result.empty() ? result : result += '/') += part;
  return result;
}

// The components of path taken from the working folder, without "." and "..".
std::vector<std::string_view> TCsmap::components(std::string_view path) const {
  std::vector<std::string_view> parts;
  if (!path.starts_with('/')) parts = workingParts_;
  push(path, &parts);
  return parts;
}

// Output line out came from line in of file: the block of the line before grows,
// or, that block being complete, a block of one line begins.
void TCsmap::addLine(long file, long in, long out, Ranges* r) {
  Range& block = r->block;
  if (r->hasBlock && block.file == file && block.in == in && block.out + block.increment == out) {
    ++block.increment;
    return;
  }
  if (r->hasBlock) closeBlock(r);
  block = Range{file, in, 1, out, 1};
  r->hasBlock = true;
}

// A complete block that takes up the next source line of the range before, with
// as many output lines and right after it, grows that range; otherwise that range
// is complete and written, and the block begins the next.
void TCsmap::closeBlock(Ranges* r) {
  const Range& block = r->block;
  Range& last = r->range;
  r->hasBlock = false;
  if (r->hasRange && last.file == block.file && last.increment == block.increment &&
      last.in + last.repeat == block.in && last.out + last.repeat * last.increment == block.out) {
    ++last.repeat;
    return;
  }
  if (r->hasRange) {
    appendRange(last, &r->lastFile, &r->text);
    flush(&r->text, *r->sink, false);
  }
  last = block;
  r->hasRange = true;
}

void TCsmap::finish(Ranges* r) {
  if (r->hasBlock) closeBlock(r);
  if (r->hasRange) appendRange(r->range, &r->lastFile, &r->text);
  r->hasRange = false;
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
