// engine/TCconvert_tokenizer.cpp: cuts the current line into tokens, takes the next
// source line when it is used up (announced by the "\n" marker) and removes
// comments. A block comment is skipped by tokenizing its body, so quotes inside it
// open literals and a nested "/*" needs its own "*/".
#include "engine/TCconvert.h"

#include "text/TCobjText.h"

bool TCconvert::takeLine() {
  if (input_->lineCount() == 0) return false;
  line_.assign(input_->line(0), input_->lineLength(0));
  input_->removeLine(0);
  ++lineNumber_;
  // A new source line: expansions from here on make progress again.
  srcLen_ = line_.length();
  resetRun();
  return true;
}

const TCstring& TCconvert::nextToken() {
  // Text no longer than the source line was when last seen is source text, so the
  // token read now ends any run of expansions.
  if (line_.length() <= srcLen_) resetRun();
  while (scan() == Scan::CommentOpen) skipComment();
  if (line_.length() < srcLen_) srcLen_ = line_.length();
  return token_;
}

// Reads tokens until the "*/" that closes the comment just opened, counting the
// comments opened inside it; markers of the lines taken meanwhile are dropped.
void TCconvert::skipComment() {
  uint32_t depth = 1;
  while (depth > 0) {
    Scan s = scan();
    if (s == Scan::End) break;
    if (s == Scan::CommentOpen) {
      ++depth;
    } else if (token_.is("*/")) {
      --depth;
    }
  }
  token_.dropFront(token_.length());
}

TCconvert::Scan TCconvert::scan() {
  token_.dropFront(token_.length());
  for (;;) {
    if (line_.length() == 0) {
      if (!takeLine()) return Scan::End;
      token_.append(uint32_t('\n'));
      return Scan::Token;
    }
    uint32_t c = line_.at(0), next = line_.at(1);
    if (c == '/' && next == '/') {
      line_.dropFront(line_.length());
      continue;
    }
    if (c == '/' && next == '*') {
      line_.dropFront(2);
      return Scan::CommentOpen;
    }
    if (c == '*' && next == '/') {
      line_.dropFront(2);
      token_.append("*/");
      return Scan::Token;
    }
    if (c == '"' || c == '\'') {
      readLiteral();
      return Scan::Token;
    }
    int k = TCstring::classOf(c);
    uint32_t n = 1, length = line_.length();
    if (c == '_' || k == TCstring::CharUpper || k == TCstring::CharLower) {
      for (; n < length; ++n) {
        uint32_t d = line_.at(n);
        int dk = TCstring::classOf(d);
        if (d != '_' && dk != TCstring::CharUpper && dk != TCstring::CharLower &&
            dk != TCstring::CharDigit)
          break;
      }
    } else if (k != TCstring::CharSymbol) {
      while (n < length && TCstring::classOf(line_.at(n)) == k) ++n;
    }
    token_.appendSlice(line_, 0, n);
    line_.dropFront(n);
    return Scan::Token;
  }
}

// From the opening quote to the next unescaped quote of the same kind, over line
// ends if need be (each taken line adds a line feed but no marker). Only a
// backslash before a quote escapes: "C:\\" does not close.
void TCconvert::readLiteral() {
  uint32_t quote = line_.at(0);
  uint32_t i = 1, from = 0;
  for (;;) {
    if (i >= line_.length()) {
      token_.appendSlice(line_, from, line_.length());
      line_.dropFront(line_.length());
      if (!takeLine()) return;
      token_.append(uint32_t('\n'));
      i = from = 0;
      continue;
    }
    uint32_t c = line_.at(i);
    if (c == '\\' && (line_.at(i + 1) == '"' || line_.at(i + 1) == '\'')) {
      i += 2;
      continue;
    }
    ++i;
    if (c == quote) {
      token_.appendSlice(line_, from, i);
      line_.dropFront(i);
      return;
    }
  }
}
