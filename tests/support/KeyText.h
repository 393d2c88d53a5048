// tests/support/KeyText.h: a name key as the text a test compares, "<null>" for
// the empty key a table hands out when it has no name to give.
#ifndef JMOLD_TESTS_SUPPORT_KEYTEXT_H
#define JMOLD_TESTS_SUPPORT_KEYTEXT_H

#include <string>
#include <string_view>

#include "text/TCnameKey.h"

inline std::string narrowOf(std::string_view key) {
  if (key.empty()) return "<null>";
  std::string out;
  TCnameKey::appendNarrow(key, &out);
  return out;
}

#endif  // JMOLD_TESTS_SUPPORT_KEYTEXT_H
