// engine/TCsourceCursor.cpp: taking a line decoded, and decoding the raw bytes.
#include "engine/TCsourceCursor.h"

bool TCsourceCursor::takeDecodedLine() {
  const char* text;
  size_t bytes;
  if (!input_->takeFirstLine(&text, &bytes)) return false;
  codes_.assign(text, bytes);
  ++lineNumber_;
  // A new source line: expansions from here on make progress again.
  srcLen_ = codes_.length();
  guard_.restart();
  return true;
}

void TCsourceCursor::materialize() {
  if (!hasRaw()) return;
  uint32_t before = codes_.length();
  codes_.append(reinterpret_cast<const char*>(raw_), static_cast<size_t>(rawEnd_ - raw_));
  raw_ = rawEnd_ = nullptr;
  srcLen_ += codes_.length() - before;
}
