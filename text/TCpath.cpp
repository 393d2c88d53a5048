// text/TCpath.cpp: parsing a path into drive, root, directories, stem and
// extension, and composing an include name with the including file's path.
#include "text/TCpath.h"

#include <algorithm>

namespace {

constexpr size_t kNone = std::u16string_view::npos;

// Leading directories that begin with two dots; the count stops at the first
// one that does not, so only ".." components at the front cancel directories.
size_t countUp(const std::vector<TCstring>& dirs) {
  size_t up = 0;
  while (up < dirs.size() && dirs[up].at(0) == '.' && dirs[up].at(1) == '.') ++up;
  return up;
}

// Length of a Windows drive ("C:", everything up to the first colon) or server
// prefix (two backslashes and the name up to the next backslash); 0 for none.
size_t prefixLength(std::u16string_view v) {
  if (v.starts_with(u"\\\\")) return std::min(v.find(u'\\', 2), v.size());
  size_t colon = v.find(u':');
  return colon == kNone ? 0 : colon + 1;
}

}  // namespace

void TCpath::Parsed::clear() {
  drive.clear();
  rooted = false;
  dirs.clear();
  stem.clear();
  ext.clear();
}

TCpath::TCpath(Style style) : style_(style) {}

void TCpath::set(const char* path) { parse(path, &base_); }

const char* TCpath::resolve(const char* relative) {
  parse(relative, &rel_);
  compose();
  return result_.narrow();
}

void TCpath::parse(const char* path, Parsed* out) const {
  out->clear();
  if (!path) return;
  TCstring work;
  decode(path, &work);
  stripQuotes(&work);
  takePrefix(&work, out);
  takeRoot(&work, out);
  takeDirs(&work, out);
  takeName(&work, out);
}

// Windows text is Shift-JIS, one code per character; Posix text is bytes, one
// code per byte, so narrow() gives the same bytes back.
void TCpath::decode(const char* path, TCstring* work) const {
  if (style_ == Style::Windows) {
    work->assign(path);
    return;
  }
  for (const char* p = path; *p; ++p) work->append(static_cast<unsigned char>(*p));
}

// One leading and then one trailing double quote, each on its own.
void TCpath::stripQuotes(TCstring* work) {
  if (work->at(0) == '"') work->dropFront(1);
  if (work->length() > 0 && work->at(work->length() - 1) == '"') work->dropBack(1);
}

void TCpath::takePrefix(TCstring* work, Parsed* out) const {
  if (style_ != Style::Windows) return;
  size_t n = prefixLength(work->view());
  out->drive.appendSlice(*work, 0, static_cast<uint32_t>(n));
  work->dropFront(static_cast<uint32_t>(n));
}

// One separator in front of the first directory is the root.
void TCpath::takeRoot(TCstring* work, Parsed* out) const {
  if (work->length() == 0 || separators().find(static_cast<char16_t>(work->at(0))) == kNone) return;
  out->rooted = true;
  work->dropFront(1);
}

// Every component that a separator ends is a directory; two separators in a row
// give an empty one.
void TCpath::takeDirs(TCstring* work, Parsed* out) const {
  for (;;) {
    size_t sep = work->view().find_first_of(separators());
    if (sep == kNone) return;
    out->dirs.emplace_back();
    out->dirs.back().appendSlice(*work, 0, static_cast<uint32_t>(sep));
    work->dropFront(static_cast<uint32_t>(sep + 1));
  }
}

// The last component: the text after its last dot is the extension unless it is
// empty (so "A." keeps its dot); the rest is the stem.
void TCpath::takeName(TCstring* work, Parsed* out) {
  size_t dot = work->view().rfind(u'.');
  if (dot != kNone && dot + 1 < work->length()) {
    out->ext.appendSlice(*work, static_cast<uint32_t>(dot + 1), work->length());
    work->dropBack(work->length() - static_cast<uint32_t>(dot));
  }
  out->stem.assign(work);
}

void TCpath::compose() {
  result_.clear();
  const bool absolute = isAbsolute(rel_);
  const TCstring& drive = rel_.drive.length() ? rel_.drive : base_.drive;
  result_.append(&drive);
  // A drive is always followed by a separator; the root is the absolute name's,
  // or else the base's.
  if (drive.length() || (absolute ? rel_.rooted : base_.rooted)) result_.append(separator());

  // Each leading ".." of rel cancels one base directory; the surplus stays.
  const size_t baseDirs = absolute ? 0 : base_.dirs.size();
  const size_t cancelled = std::min(countUp(rel_.dirs), baseDirs);
  appendDirs(base_.dirs, 0, baseDirs - cancelled);
  appendDirs(rel_.dirs, cancelled, rel_.dirs.size());

  result_.append(rel_.stem.length() ? &rel_.stem : &base_.stem);
  const TCstring& ext = rel_.ext.length() ? rel_.ext : base_.ext;
  if (ext.length()) {
    result_.append(uint32_t('.'));
    result_.append(&ext);
  }
}

void TCpath::appendDirs(const std::vector<TCstring>& dirs, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    result_.append(&dirs[i]);
    result_.append(separator());
  }
}

bool TCpath::isAbsolute(const Parsed& p) { return p.rooted || p.drive.length() > 0; }

std::u16string_view TCpath::separators() const {
  return style_ == Style::Windows ? u"\\" : u"/\\";
}

uint32_t TCpath::separator() const { return style_ == Style::Windows ? '\\' : '/'; }
