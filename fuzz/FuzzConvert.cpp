// fuzz/FuzzConvert.cpp: splits a fuzz input into defines, source and f.h, runs the
// conversion with standard output swapped for a memory stream, and reads back the
// output, tag and map texts.
#include "fuzz/FuzzConvert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>


#include "rename/TCmapFile.h"
#include "engine/TCconvert.h"
#include "fuzz/FuzzLoader.h"
#include "rename/TCrenameTable.h"
#include "text/TCdefTable.h"
#include "text/TCfile.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"

namespace {

// More -d switches than this do not reach new code, only cost time.
const int kMaxDefines = 16;

struct Parts {
  std::string_view defines;
  std::string_view source;
  std::string_view included;
  bool hasIncluded = false;
};

Parts split(std::string_view in) {
  Parts p;
  size_t first = in.find('\0');
  if (first == std::string_view::npos) {
    p.source = in;
    return p;
  }
  p.defines = in.substr(0, first);
  std::string_view rest = in.substr(first + 1);
  size_t second = rest.find('\0');
  p.source = rest.substr(0, second);
  if (second != std::string_view::npos) {
    p.included = rest.substr(second + 1);
    p.hasIncluded = true;
  }
  return p;
}

// As the driver reads one -d text: every byte is one code, the name runs to the
// first "=", the value is the rest; an empty name defines nothing.
void define(std::string_view text, TCdefTable* macros) {
  size_t eq = text.find('=');
  std::string_view nameBytes = text.substr(0, eq);
  if (nameBytes.empty()) return;
  TCstring name, value;
  for (char c : nameBytes) name.append(static_cast<uint32_t>(static_cast<unsigned char>(c)));
  if (eq != std::string_view::npos) {
    for (char c : text.substr(eq + 1)) {
      value.append(static_cast<uint32_t>(static_cast<unsigned char>(c)));
    }
  }
  macros->add(&name, nullptr, &value);
}

void defineAll(std::string_view texts, TCdefTable* macros) {
  for (int n = 0; n < kMaxDefines && !texts.empty(); ++n) {
    size_t end = texts.find('\n');
    define(texts.substr(0, end), macros);
    if (end == std::string_view::npos) break;
    texts.remove_prefix(end + 1);
  }
}

std::vector<std::string> linesOf(const TCoutText& text) {
  std::vector<std::string> lines;
  for (long i = 0; i < text.lineCount(); ++i) lines.emplace_back(text.line(i));
  return lines;
}

// Standard output goes to memory while it lives; the engine prints with printf.
// glibc lets stdout be assigned.
class CapturedStdout {
 public:
  CapturedStdout() : saved_(stdout), stream_(open_memstream(&buffer_, &size_)) {
    if (!stream_) throw std::bad_alloc();
    stdout = stream_;
  }
  ~CapturedStdout() {
    stdout = saved_;
    std::fclose(stream_);
    std::free(buffer_);
  }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;
  std::string text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  FILE* saved_;
  char* buffer_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

// The map file's bytes: TCmapFile writes into a file, here one that keeps them.
class MemoryFile : public TCfile {
 public:
  int write(const void* buffer, size_t n) override {
    bytes.append(static_cast<const char*>(buffer), n);
    return 1;
  }
  std::string bytes;
};

std::string mapBytes(const TCrenameTable& functions, const TCrenameTable& variables) {
  MemoryFile file;
  TCmapFile::writeTo(&file, functions, variables);
  return file.bytes;
}

}  // namespace

FuzzConvert::Result FuzzConvert::run(std::string_view in, bool fastPaths) {
  Parts parts = split(in);
  TCdefTable macros;
  defineAll(parts.defines, &macros);
  TCobjText input;
  TCoutText output, tag;
  TCdefTable enums;
  TCrenameTable functions, variables;
  input.loadBytes(parts.source.data(), parts.source.size());
  input.setName(kInputName);
  FuzzLoader loader(parts.included, parts.hasIncluded);
  Result result;
  {
    CapturedStdout console;
    TCconvert convert(&input, &output, &tag, &macros, &enums, &functions, &variables);
    convert.setLoader(&loader);
    convert.setFastPaths(fastPaths);
    result.converted = convert.run();
    result.console = console.text();
  }
  result.output = linesOf(output);
  result.tags = linesOf(tag);
  if (result.converted) result.map = mapBytes(functions, variables);
  return result;
}

std::string FuzzConvert::difference(const Result& fast, const Result& plain) {
  if (fast.converted != plain.converted) return "result";
  if (fast.console != plain.console) return "console";
  for (size_t i = 0; i < fast.output.size() && i < plain.output.size(); ++i) {
    if (fast.output[i] != plain.output[i]) return "output line " + std::to_string(i + 1);
  }
  if (fast.output.size() != plain.output.size()) return "number of output lines";
  for (size_t i = 0; i < fast.tags.size() && i < plain.tags.size(); ++i) {
    if (fast.tags[i] != plain.tags[i]) return "tag line " + std::to_string(i + 1);
  }
  if (fast.tags.size() != plain.tags.size()) return "number of tag lines";
  if (fast.map != plain.map) return "map";
  return "";
}
