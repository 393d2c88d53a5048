// engine/TCexpansionGuard.cpp: the two runaway messages and the counting behind them.
#include "engine/TCexpansionGuard.h"

#include <cstdio>

#include "text/TCobjText.h"

namespace {

// "マクロの展開が多すぎます %s :%d\n"
const char kMsgTooMany[] =
    "\x83}\x83N\x83\x8D\x82\xCC\x93W\x8AJ\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7 %s :%d\n";
// "マクロの展開が大きすぎます %s :%d\n"
const char kMsgTooBig[] =
    "\x83}\x83N\x83\x8D\x82\xCC\x93W\x8AJ\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7 %s :%d\n";

}  // namespace

const std::atomic<bool> TCexpansionGuard::kNever{false};

bool TCexpansionGuard::count(uint32_t codes, const TCobjText& input, int line) {
  if (writeFailed()) return false;
  if (run_ + 1 > kMaxRun) {
    std::printf(kMsgTooMany, input.name(), line);
    return false;
  }
  ++run_;
  return addCodes(codes, input, line);
}

bool TCexpansionGuard::addCodes(uint64_t codes, const TCobjText& input, int line) {
  if (codes_ + codes > kMaxRunCodes) {
    std::printf(kMsgTooBig, input.name(), line);
    return false;
  }
  codes_ += codes;
  return true;
}

bool TCexpansionGuard::within(uint64_t codes, const TCobjText& input, int line) {
  if (codes <= kMaxRunCodes) return true;
  std::printf(kMsgTooBig, input.name(), line);
  return false;
}
