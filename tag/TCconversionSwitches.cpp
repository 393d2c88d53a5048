// tag/TCconversionSwitches.cpp: taking the switches and entering them.
#include "tag/TCconversionSwitches.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/TCconvert.h"
#include "engine/TCrunSetup.h"

// Only -j is compared whole, so "-jx" is refused. The d and r switches match on two characters in
// either case, and the rest is kept as a pointer into a: "-dMAX=3" stores "MAX=3".
bool TCconversionSwitches::take(const char* a) {
  if (std::strcmp(a, "-j") == 0) {
    modern_ = true;
  } else if (a[0] == '-' && (a[1] == 'd' || a[1] == 'D')) {
    defines_.push_back(a + 2);
  } else if (a[0] == '-' && (a[1] == 'r' || a[1] == 'R')) {
    reserved_.push_back(a + 2);
  } else {
    std::fprintf(stderr, "jmold-tag: %s: unknown option %s\n", command_, a);
    return false;
  }
  return true;
}

bool TCconversionSwitches::takeFile(const char* path) {
  files_.push_back(path);
  // Loaded in its final place, because take keeps pointers into this element's strings.
  switchFiles_.emplace_back();
  if (!switchFiles_.back().load(path)) return false;
  for (const std::string& s : switchFiles_.back().switches()) {
    // Switches taken before a refused one stay held.
    if (!take(s.c_str())) return false;
  }
  return true;
}

void TCconversionSwitches::prepare(TCdefTable* macros, TCrenameTable* functions,
                                   TCrenameTable* variables) const {
  // Command line and switch files share one list, entered in the order taken.
  for (const char* text : defines_) TCrunSetup::define(text, macros);
  if (modern_) TCrunSetup::reserve(TCrunSetup::kModernReserved, functions, variables);
  for (const char* text : reserved_) TCrunSetup::reserve(text, functions, variables);
}

void TCconversionSwitches::prepare(TCconvert* conversion) const {
  if (modern_) conversion->setSyntax(TCbyteRules::kModern);
}
