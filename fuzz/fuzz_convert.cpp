// fuzz/fuzz_convert.cpp: the whole conversion of one source held in memory (see
// FuzzConvert), run twice: with the engine's fast paths and token by token. Both
// must give the same output, tag, map and console bytes and the same result.
// Input: "defines \0 source \0 f.h", all source when it holds no NUL; the defines
// are one -d text a line ("name[=value]"), f.h is served to #include "f.h".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "fuzz/FuzzConvert.h"

namespace {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// A tag line is a source name, a tab, and either nothing (line 0) or ":" and a
// positive decimal number without leading zeros.
bool isTagLine(std::string_view line) {
  size_t tab = line.rfind('\t');
  if (tab == std::string_view::npos) return false;
  std::string_view number = line.substr(tab + 1);
  if (number.empty()) return true;
  if (number.size() < 2 || number[0] != ':' || number[1] == '0') return false;
  return number.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

// What holds after any run, and what a successful run adds: its first output line
// is the empty line of the input's first marker, tagged with the input name only,
// and its map file is written.
void checkResult(const FuzzConvert::Result& r) {
  check(r.output.size() == r.tags.size(), "one tag line per output line");
  for (size_t i = 0; i < r.output.size(); ++i) {
    check(r.output[i].find('\n') == std::string::npos, "no line feed inside an output line");
    check(isTagLine(r.tags[i]), "tag line format");
  }
  if (!r.converted) return;
  check(!r.output.empty(), "a converted run has an output line");
  check(r.output[0].empty(), "the first output line is empty");
  check(r.tags[0] == std::string(FuzzConvert::kInputName) + "\t", "first tag line");
  check(!r.map.empty() && r.map[0] == '-', "map file written");
}

void convert(std::string_view in) {
  FuzzConvert::Result fast = FuzzConvert::run(in, true);
  checkResult(fast);
  FuzzConvert::Result plain = FuzzConvert::run(in, false);
  std::string difference = FuzzConvert::difference(fast, plain);
  if (!difference.empty()) {
    std::fprintf(stderr, "fast and plain paths differ: %s\n", difference.c_str());
    check(false, "the fast paths give what the plain path gives");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kEmpty[1] = {0};
  std::string_view in(size ? reinterpret_cast<const char*>(data) : kEmpty, size);
  // Out of memory ends a run of the tool with a message; here it ends the input.
  try {
    convert(in);
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
