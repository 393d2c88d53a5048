// fuzz/fuzz_convert.cpp: the whole conversion of one source held in memory, as the
// driver assembles it from the seven run objects, with #include served from memory.
// Input: "defines \0 source \0 f.h", all source when it holds no NUL; the defines
// are one -d text a line ("name[=value]"), f.h is served to #include "f.h".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "rename/TCmapFile.h"
#include "engine/TCconvert.h"
#include "fuzz/FuzzLoader.h"
#include "rename/TCrenameTable.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"

namespace {

// The input file as the command line would name it; includes resolve against it.
const char kInputName[] = "src/game/Main.java";
// More -d switches than this do not reach new code, only cost time.
const int kMaxDefines = 16;

struct Parts {
  std::string_view defines;
  std::string_view source;
  std::string_view included;
  bool hasIncluded = false;
};

Parts split(std::string_view in) {
  Parts p;
  size_t first = in.find('\0');
  if (first == std::string_view::npos) {
    p.source = in;
    return p;
  }
  p.defines = in.substr(0, first);
  std::string_view rest = in.substr(first + 1);
  size_t second = rest.find('\0');
  p.source = rest.substr(0, second);
  if (second != std::string_view::npos) {
    p.included = rest.substr(second + 1);
    p.hasIncluded = true;
  }
  return p;
}

// As the driver reads one -d text: every byte is one code, the name runs to the
// first "=", the value is the rest; an empty name defines nothing.
void define(std::string_view text, TCdefTable* macros) {
  size_t eq = text.find('=');
  std::string_view nameBytes = text.substr(0, eq);
  if (nameBytes.empty()) return;
  TCstring name, value;
  for (char c : nameBytes) name.append(static_cast<uint32_t>(static_cast<unsigned char>(c)));
  if (eq != std::string_view::npos) {
    for (char c : text.substr(eq + 1)) value.append(static_cast<uint32_t>(static_cast<unsigned char>(c)));
  }
  macros->add(&name, nullptr, &value);
}

void defineAll(std::string_view texts, TCdefTable* macros) {
  for (int n = 0; n < kMaxDefines && !texts.empty(); ++n) {
    size_t end = texts.find('\n');
    define(texts.substr(0, end), macros);
    if (end == std::string_view::npos) break;
    texts.remove_prefix(end + 1);
  }
}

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
// is the empty line of the input's first marker, tagged with the input name only.
void checkTexts(const TCobjText& output, const TCobjText& tag, bool converted) {
  check(output.lineCount() == tag.lineCount(), "one tag line per output line");
  for (long i = 0; i < output.lineCount(); ++i) {
    std::string_view out(output.line(i), output.lineLength(i));
    check(out.find('\n') == std::string_view::npos, "no line feed inside an output line");
    check(isTagLine(std::string_view(tag.line(i), tag.lineLength(i))), "tag line format");
  }
  if (!converted) return;
  check(output.lineCount() >= 1, "a converted run has an output line");
  check(output.lineLength(0) == 0, "the first output line is empty");
  check(std::string(tag.line(0)) == std::string(kInputName) + "\t", "first tag line");
}

void convert(const Parts& parts) {
  TCdefTable macros;
  defineAll(parts.defines, &macros);
  TCobjText input, output, tag;
  TCdefTable enums;
  TCrenameTable functions, variables;
  input.loadBytes(parts.source.data(), parts.source.size());
  input.setName(kInputName);
  FuzzLoader loader(parts.included, parts.hasIncluded);
  bool converted;
  {
    TCconvert convert(&input, &output, &tag, &macros, &enums, &functions, &variables);
    convert.setLoader(&loader);
    converted = convert.run();
  }
  checkTexts(output, tag, converted);
  if (!converted) return;
  // The bytes a save would write, and the map file's formatting (its target is
  // no regular file, so nothing is created).
  output.insertLine("", -1);
  check(!output.joined().empty(), "joined output holds a line break");
  check(TCmapFile::write("/dev/null", functions, variables) == TCmapFile::Written,
        "map file written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The engine prints its messages on standard output; keep runs quiet.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kEmpty[1] = {0};
  std::string_view in(size ? reinterpret_cast<const char*>(data) : kEmpty, size);
  // Out of memory ends a run of the tool with a message; here it ends the input.
  try {
    convert(split(in));
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
