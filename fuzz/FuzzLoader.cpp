// fuzz/FuzzLoader.cpp: the served texts. They are small and fixed, and between
// them hold every directive, each line end, Shift-JIS with a 0x5C trail byte, a
// chain through two files, a guarded self-inclusion and an unguarded one.
#include "fuzz/FuzzLoader.h"

#include "text/TCobjText.h"

namespace {

struct Served {
  const char* name;
  std::string_view bytes;
};

// "表示" (0x95 0x5C: the trail byte is a backslash) and "ソフト" (0x83 0x5C first).
const Served kServed[] = {
    {"a.h",
     "// a.h: shared constants\n"
     "#define A_H 1\n"
     "#define SQ(x) ((x)*(x))\n"
     "#define MSG \"\x95\x5C\x8E\xA6\"\n"
     "#define JOIN(a, b) a + \\\n"
     "  b\n"
     "int $area(int @w) { return SQ(@w) + JOIN(A_H, 2); }\n"},
    {"b.h",
     "#include \"../a.h\"\r\n"
     "enum { RED, GREEN = 5, BLUE, };\r\n"
     "#ifdef DEBUG\r\n"
     "#define LOG(a, b) System.out.println(a + b)\r\n"
     "#else\r\n"
     "#define LOG(a, b)\r\n"
     "#endif\r\n"
     "#pragma reserve_func keep\r\n"
     "#ifndef B_H\r\n"
     "int $b = BLUE; LOG(MSG, $b);\r\n"},
    {"defs.h",
     "#pragma reserve a b c\n\r"
     "#pragma reserve_var v0\n\r"
     "#pragma once\n\r"
     "#undefine SQ\n\r"
     "#define N 3\n\r"
     "enum {\n\r"
     "  X = N,\n\r"
     "  Y = -1,\n\r"
     "  Z\n\r"
     "};\n\r"},
    {"util.java",
     "/* util /* nested */ */ class $Util {\r"
     "  static int @count = X + Y; // \"x\r"
     "  String s = \"multi\r"
     "line \\\" \x83\x5C\x83t\x83g\";\r"
     "  int $get() { return @count; }\r"
     "}\r"},
    {"x.inc", "#include <c.txt>\n$x = 'a' + \"\\\\\" ;\n"},
    {"c.txt", "\xB1\xB2\xB3 \x83\x5C\x83t\x83g @tmp($v) */ Z\n"},
    {"self.h", "#include \"self.h\"\n"},
    {"guard.h",
     "#ifndef GUARD_H\n"
     "#define GUARD_H\n"
     "#include \"guard.h\"\n"
     "int guarded;\n"
     "#endif\n"},
    {"empty.h", ""},
    // Sources include a file of the input's name from another folder. Not the
    // input itself: its chain would run to the depth guard with a path that grows
    // at every level, and such inputs would take most of the fuzzing time.
    {"Main.java", "class Included { int $n = A_H; }\n"},
};

// The file system refuses longer paths and names (PATH_MAX and NAME_MAX here), so
// a deep chain of includes can never build paths longer than these in the tool.
const size_t kMaxPath = 4096;
const size_t kMaxName = 255;

bool openable(std::string_view path) {
  if (path.size() >= kMaxPath) return false;
  size_t start = 0;
  for (;;) {
    size_t cut = path.find('/', start);
    size_t end = cut == std::string_view::npos ? path.size() : cut;
    if (end - start > kMaxName) return false;
    if (cut == std::string_view::npos) return true;
    start = cut + 1;
  }
}

// The text after the last separator of either style.
std::string_view lastComponent(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

FuzzLoader::FuzzLoader(std::string_view fuzzed, bool hasFuzzed)
    : fuzzed_(fuzzed), hasFuzzed_(hasFuzzed) {}

int FuzzLoader::load(TCobjText* text, const char* path) {
  std::string_view bytes;
  if (!path || !openable(path) || !lookup(lastComponent(path), &bytes)) return 0;
  text->loadBytes(bytes.data(), bytes.size());
  text->setName(path);
  return 1;
}

bool FuzzLoader::lookup(std::string_view fileName, std::string_view* bytes) const {
  if (fileName == "f.h") {
    *bytes = fuzzed_;
    return hasFuzzed_;
  }
  for (const Served& s : kServed) {
    if (fileName == s.name) {
      *bytes = s.bytes;
      return true;
    }
  }
  return false;
}
