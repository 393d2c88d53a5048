// engine/TCbyteRules.cpp: the out-of-line byte form of the literal-end rule.
#include "engine/TCbyteRules.h"

size_t TCbyteRules::literalBytes(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = literalClose(p + 1, end, *p, true);
  return q ? static_cast<size_t>(q - p) : 0;
}
