// engine/TCbyteRules.cpp: the out-of-line byte form of the literal-end rule.
#include "engine/TCbyteRules.h"

template <TCbyteRules::Syntax S>
size_t TCbyteRules::literalBytes(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = literalEnd<S>(p, end, true);
  if (!q) return 0;
  // An empty literal, then a byte decoding drops: the codes may go on with a
  // third quote.
  if (S == kModern && q == p + 2 && *p == '"' && q < end && TCstring::isDroppedByte(*q)) return 0;
  return static_cast<size_t>(q - p);
}

template size_t TCbyteRules::literalBytes<TCbyteRules::kClassic>(const unsigned char*, const unsigned char*);
template size_t TCbyteRules::literalBytes<TCbyteRules::kModern>(const unsigned char*, const unsigned char*);
