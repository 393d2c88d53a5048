// fuzz/FuzzConvert.h: one whole conversion of a fuzz input held in memory, as the
// driver assembles it from the seven run objects, with #include served by
// FuzzLoader and the console captured. Shared by the fuzz_convert harness and the
// ctest that replays its corpus, which both convert every input twice, with the
// engine's fast paths on and off, and require the same bytes from both.
#ifndef JMOLD_FUZZ_FUZZCONVERT_H
#define JMOLD_FUZZ_FUZZCONVERT_H

#include <string>
#include <string_view>
#include <vector>

class FuzzConvert {
 public:
  // The input file as the command line would name it; includes resolve against it.
  static constexpr char kInputName[] = "src/game/Main.java";

  // Everything one conversion gives.
  struct Result {
    bool converted = false;           // run()'s result
    std::vector<std::string> output;  // the output lines, without line ends
    std::vector<std::string> tags;    // the tag lines
    std::string map;                  // the map file's bytes
    std::string console;              // what the engine printed
  };

  // Converts "defines \0 source \0 f.h" (all source when it holds no NUL): before
  // the first NUL one -d text a line ("name[=value]", at most 16), after the second
  // the text served as f.h. fastPaths as TCconvert::setFastPaths. Throws
  // std::bad_alloc when memory runs out.
  static Result run(std::string_view input, bool fastPaths);
  // "" when both results are the same, else what differs first.
  static std::string difference(const Result& fast, const Result& plain);
};

#endif  // JMOLD_FUZZ_FUZZCONVERT_H
