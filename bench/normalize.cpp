// bench/normalize.cpp: brings the output of jmold, cpp and mcpp to one layout so
// that compare.py can check them byte for byte. Only blanks and line ends change;
// every other byte, and so every token and the text of every literal, stays.
//
//   bench_normalize lines|tokens IN OUT
//
// lines:  CR LF becomes LF, every run of blanks and tabs becomes one blank, the
//         blank at a line end goes and empty lines go. (jmold writes CR LF and keeps
//         the blanks of the source, and a comment at a line end leaves the blank
//         before it; the preprocessors squeeze runs and end lines at the last token.)
// tokens: as lines, and outside literals a blank stays only between two word
//         characters. (mcpp puts a blank on each side of every macro expansion so
//         that tokens cannot join; such a blank never separates two words.)
#include <cstdio>
#include <cstring>
#include <string>

#include "text/TCstring.h"

namespace {

bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Letters, digits, the underscore and every non-ASCII byte: the bytes that a
// blank keeps apart from each other.
bool isWord(unsigned char c) {
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

// A Shift-JIS lead byte: it and the byte after it are one character, whatever
// that trail byte is (it may be 0x5C, the backslash byte).
bool isLead(unsigned char c) { return TCstring::isLeadByte(c); }

// Squeezes blanks and drops them at the line end; the line is [p, end).
void squeezeLine(const char* p, const char* end, std::string* line) {
  line->clear();
  bool blank = false;
  for (; p < end; ++p) {
    if (isBlank(static_cast<unsigned char>(*p))) {
      blank = true;
      continue;
    }
    if (blank) line->push_back(' ');
    blank = false;
    line->push_back(*p);
  }
}

// Copies the literal that opens at line[i] (to its closing quote or the line end)
// and returns the index after it.
size_t copyLiteral(const std::string& line, size_t i, std::string* out) {
  char quote = line[i];
  out->push_back(line[i++]);
  while (i < line.size()) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (isLead(c) && i + 1 < line.size()) {
      out->append(line, i, 2);
      i += 2;
      continue;
    }
    if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\'')) {
      out->append(line, i, 2);
      i += 2;
      continue;
    }
    out->push_back(line[i++]);
    if (c == static_cast<unsigned char>(quote)) break;
  }
  return i;
}

// Drops the blanks of a squeezed line that do not stand between two words.
void dropPadding(const std::string& line, std::string* out) {
  out->clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"' || c == '\'') {
      i = copyLiteral(line, i, out);
      continue;
    }
    if (c == ' ') {
      bool between = !out->empty() && isWord(static_cast<unsigned char>(out->back())) &&
                     i + 1 < line.size() && isWord(static_cast<unsigned char>(line[i + 1]));
      if (between) out->push_back(' ');
      ++i;
      continue;
    }
    out->push_back(c);
    ++i;
  }
}

bool readFile(const char* path, std::string* data) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data->append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

void normalize(const std::string& data, bool tokens, std::string* out) {
  std::string line, dropped;
  const char* p = data.data();
  const char* end = p + data.size();
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = lf ? lf : end;
    const char* lineEnd = (stop > p && stop[-1] == '\r') ? stop - 1 : stop;
    squeezeLine(p, lineEnd, &line);
    if (!line.empty() && line.back() == ' ') line.pop_back();
    const std::string* result = &line;
    if (tokens) {
      dropPadding(line, &dropped);
      result = &dropped;
    }
    if (!result->empty()) {
      out->append(*result);
      out->push_back('\n');
    }
    p = lf ? lf + 1 : end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "lines") != 0 && std::strcmp(argv[1], "tokens") != 0)) {
    std::fprintf(stderr, "usage: bench_normalize lines|tokens IN OUT\n");
    return 2;
  }
  std::string data, out;
  if (!readFile(argv[2], &data)) {
    std::fprintf(stderr, "bench_normalize: cannot read %s\n", argv[2]);
    return 1;
  }
  out.reserve(data.size());
  normalize(data, std::strcmp(argv[1], "tokens") == 0, &out);
  FILE* f = std::fopen(argv[3], "wb");
  if (!f) {
    std::fprintf(stderr, "bench_normalize: cannot write %s\n", argv[3]);
    return 1;
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "bench_normalize: cannot write %s\n", argv[3]);
  return ok ? 0 : 1;
}
