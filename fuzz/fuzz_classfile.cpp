// fuzz/fuzz_classfile.cpp: TCclassFile on arbitrary bytes (the seeds are class
// files from javac). Whatever it accepts it must write back as a class it reads
// again with the same name, the same SourceFile and exactly the new attribute;
// writing the same map again gives the same bytes; it grows by no more than the
// attribute and its name. The map text is made
// from the input too, so modified UTF-8 gets arbitrary bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tag/TCclassFile.h"

namespace {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Modified UTF-8 never holds a NUL byte nor one from 0xF0 on.
void checkModifiedUtf8(std::string_view text) {
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    check(b != 0 && b < 0xF0, "a NUL or four-byte lead in modified UTF-8");
  }
}

void checkInstall(const TCclassFile& cls, const std::string& input, const std::string& text) {
  std::string out, error;
  if (!cls.withDebugExtension(text, &out, &error)) {
    check(error == "the constant pool is full" ||
              error == "the class has no room for another attribute",
          "an install failed for another reason than a full class");
    return;
  }
  TCclassFile again;
  check(again.parse(out, &error), "a written class does not read again");
  check(again.className() == cls.className(), "the class name changed");
  check(again.sourceFile() == cls.sourceFile(), "the SourceFile changed");
  std::string_view written;
  check(again.debugExtension(&written) && written == text, "the map is not what was written");
  std::string twice;
  check(again.withDebugExtension(text, &twice, &error) && twice == out,
        "writing the same map again changed the class");
  // The new name (3 + 20 bytes) and the attribute (6 + its text) at most.
  check(out.compare(0, 8, input, 0, 8) == 0, "the magic number or the version changed");
  check(out.size() <= input.size() + 29 + text.size(), "the class grew by more than the map");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string text;
  TCclassFile::appendModifiedUtf8(input.substr(size - std::min<size_t>(size, 200)), &text);
  checkModifiedUtf8(text);
  TCclassFile cls;
  std::string error;
  if (!cls.parse(input, &error)) {
    check(!error.empty(), "a refused class gives no reason");
    return 0;
  }
  checkInstall(cls, input, "SMAP\nMain.java\njmold\n*S jmold\n*F\n+ 1 Main.java\nMain.java\n*L\n"
                           "1#1,5:2\n*E\n");
  checkInstall(cls, input, text);
  return 0;
}
