// tag/TCcapturedOutput.cpp: standard output swapped for a temporary file and back.
#include "tag/TCcapturedOutput.h"

#include <unistd.h>

#include <string_view>

#include "tag/TCconsoleLine.h"
#include "text/TCencoding.h"

// Diverts descriptor 1 to a temporary file from construction until restore(), which takeLines()
// and the destructor both call. Flushing first sends text already buffered to the old output, not
// into the capture. takeLines() then reads the file back and converts it line by line.
TCcapturedOutput::TCcapturedOutput() {
  std::fflush(stdout);
  file_ = std::tmpfile();
  saved_ = file_ ? dup(1) : -1;
  if (saved_ >= 0) dup2(fileno(file_), 1);
}

TCcapturedOutput::~TCcapturedOutput() {
  restore();
  if (file_) std::fclose(file_);
}

void TCcapturedOutput::takeLines(std::string* out) {
  restore();
  if (!file_) return;
  std::string bytes;
  char buffer[4096];
  std::rewind(file_);
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) bytes.append(buffer, n);
  TCencoding utf8("UTF-8", TCencoding::Unconvertible::Keep);
  for (size_t start = 0; start < bytes.size();) {
    size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string::npos ? bytes.size() : lf;
    std::string_view line = std::string_view(bytes).substr(start, end - start);
    utf8.appendConsole(line, out);
    out->push_back('\n');
    if (TCconsoleLine(line).appendErrorForm(utf8, out)) out->push_back('\n');
    // Steps past the line feed, so "a\n" gives one line, not an empty second one.
    start = end + 1;
  }
}

void TCcapturedOutput::restore() {
  if (saved_ < 0) return;
  // Text still buffered belongs to the capture, so it must go out before descriptor 1 changes
  // back.
  std::fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
  saved_ = -1;
}
