// rename/TCmapFile.cpp: formats and writes the rename map file.
#include "rename/TCmapFile.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "rename/TCrenameTable.h"
#include "text/TCfile.h"
#include "text/TCnameKey.h"

namespace {

// What the writer holds before it writes: a long map goes out in pieces.
const size_t kFlushBytes = size_t(1) << 20;

void flush(std::string* out, TCfile* file) {
  if (!file || out->size() < kFlushBytes) return;
  file->write(out->data(), out->size());
  out->clear();
}

// One list of n entries, at(i) the i-th: its count, then "\t" source, filler to
// the longest source, "-> " new name. With a file, full pieces are written to it.
template <typename At>
void formatList(std::string_view countLine, size_t n, At at, std::string* out, TCfile* file) {
  out->append(countLine);
  out->append(std::to_string(n));
  out->push_back('\n');
  size_t longest = 0;
  for (size_t i = 0; i < n; ++i) longest = std::max(longest, TCnameKey::narrowSize(at(i).source));
  for (size_t i = 0; i < n; ++i) {
    TCrenameEntry e = at(i);
    out->push_back('\t');
    size_t start = out->size();
    TCnameKey::appendNarrow(e.source, out);
    out->append(1 + longest - (out->size() - start), ' ');
    out->append(TCmapFile::kArrow);
    TCnameKey::appendNarrow(e.newName, out);
    out->push_back('\n');
    flush(out, file);
  }
}

void appendRule(std::string* out) { out->append(TCmapFile::kRule).push_back('\n'); }

// The whole map: both lists between rules.
template <typename FunctionAt, typename VariableAt>
void formatMap(size_t functions, FunctionAt functionAt, size_t variables, VariableAt variableAt,
               std::string* out, TCfile* file) {
  appendRule(out);
  formatList(TCmapFile::kFunctionCount, functions, functionAt, out, file);
  appendRule(out);
  formatList(TCmapFile::kVariableCount, variables, variableAt, out, file);
  appendRule(out);
}

}  // namespace

int TCmapFile::writeTo(TCfile* file, const TCrenameTable& functions,
                       const TCrenameTable& variables) {
  std::string bytes;
  auto entryOf = [](const TCrenameTable& table) {
    return [&table](size_t i) { return table.entry(static_cast<uint32_t>(i)); };
  };
  formatMap(functions.count(), entryOf(functions), variables.count(), entryOf(variables), &bytes,
            file);
  return file->write(bytes.data(), bytes.size());
}

void TCmapFile::format(const List& functions, const List& variables, std::string* out) {
  auto entryOf = [](const List& list) { return [&list](size_t i) { return list[i]; }; };
  formatMap(functions.size(), entryOf(functions), variables.size(), entryOf(variables), out,
            nullptr);
}
