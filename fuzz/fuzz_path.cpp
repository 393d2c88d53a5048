// fuzz/fuzz_path.cpp: TCpath in both styles. Input: "base \0 relative"; without a
// NUL the whole input is the include name and the base is a fixed source path.
// The composition may only reuse what the two paths hold, plus a separator after
// a drive, keeps a root and ends with the stem and extension it chose.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "text/TCpath.h"

namespace {

// At most one separator after a drive that its text did not hold, one spare.
const size_t kSlack = 2;

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool holdsSeparator(const TCstring& s, bool posix) {
  std::u16string_view v = s.view();
  return v.find(u'\\') != v.npos || (posix && v.find(u'/') != v.npos);
}

// Components never hold a separator, and an extension never holds a dot.
void checkParsed(const TCpath::Parsed& p, bool posix) {
  if (posix) check(p.drive.length() == 0, "no drive in the posix style");
  for (const TCstring& d : p.dirs) check(!holdsSeparator(d, posix), "separator in a directory");
  check(!holdsSeparator(p.stem, posix), "separator in the stem");
  check(!holdsSeparator(p.ext, posix), "separator in the extension");
  check(p.ext.view().find(u'.') == std::u16string_view::npos, "dot in the extension");
}

// The tail the composition must write: the include name's stem and extension,
// each falling back to the base's.
std::string expectedTail(const TCpath& path) {
  const TCstring& stem = path.rel().stem.length() ? path.rel().stem : path.base().stem;
  const TCstring& ext = path.rel().ext.length() ? path.rel().ext : path.base().ext;
  std::string tail;
  stem.appendNarrowTo(&tail);
  if (ext.length()) {
    tail.push_back('.');
    ext.appendNarrowTo(&tail);
  }
  return tail;
}

void checkPosixRoot(const TCpath& path, std::string_view result) {
  // Only this way round: an empty directory left after ".." cancelled the base's
  // directories also writes a leading separator.
  if (path.rel().rooted || path.base().rooted) check(result.starts_with('/'), "the root is kept");
  check(result.find('\\') == std::string_view::npos, "posix writes only the slash");
}

void resolveIn(TCpath::Style style, const char* base, const char* relative) {
  const bool posix = style == TCpath::Style::Posix;
  TCpath path(style);
  path.set(base);
  std::string result(path.resolve(relative));
  checkParsed(path.base(), posix);
  checkParsed(path.rel(), posix);
  check(result.size() <= std::strlen(base) + std::strlen(relative) + kSlack,
        "the result reuses the two paths only");
  std::string tail = expectedTail(path);
  check(std::string_view(result).ends_with(tail), "the result ends with the name chosen");
  if (posix) checkPosixRoot(path, result);
  check(result == path.resolve(relative), "resolving again gives the same path");
  std::string itself(path.resolve(""));
  check(itself == path.resolve(nullptr), "an empty and a null name both give the base");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  size_t nul = in.find('\0');
  std::string base, relative;
  bool fixedBase = nul == std::string::npos;
  if (!fixedBase) {
    base = in.substr(0, nul);
    relative = in.substr(nul + 1);  // a second NUL ends it as a C string would
  } else {
    relative = in;
  }
  try {
    resolveIn(TCpath::Style::Windows, fixedBase ? "C:\\src\\game\\Main.java" : base.c_str(),
              relative.c_str());
    resolveIn(TCpath::Style::Posix, fixedBase ? "src/game/Main.java" : base.c_str(),
              relative.c_str());
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
