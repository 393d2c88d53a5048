// fuzz/FuzzLoader.h: serves #include from a few texts held in memory, chosen by the
// last component of the resolved path, so fuzz input can never reach the host's
// own files. One text ("f.h") is supplied by the fuzz input itself.
#ifndef JMOLD_FUZZ_FUZZLOADER_H
#define JMOLD_FUZZ_FUZZLOADER_H

#include <cstddef>
#include <string_view>

#include "engine/TCloader.h"

class FuzzLoader : public TCloader {
 public:
  // fuzzed is what "f.h" serves, or absent when hasFuzzed is false; borrowed, it
  // must outlive the loader.
  FuzzLoader(std::string_view fuzzed, bool hasFuzzed);

  // Returns 1 with the text loaded and named after path when the last component
  // of path is one of the served names; 0 (text untouched) for any other name,
  // and for a path or a component longer than the file system allows.
  int load(TCobjText* text, const char* path) override;

 private:
  // The served text for a file name, or false when the name is not served.
  bool lookup(std::string_view fileName, std::string_view* bytes) const;

  std::string_view fuzzed_;
  bool hasFuzzed_;
};

#endif  // JMOLD_FUZZ_FUZZLOADER_H
