// fuzz/fuzz_tokenizer.cpp: the tokenizer alone over the input's lines. The tokens
// must account for the source: every line is taken, the loop ends, and the text of
// the tokens (a marker read as a line break) is the source with comments removed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/TCconvert.h"
#include "rename/TCrenameTable.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"

namespace {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// The source as the tokenizer should see it: each line announced by a line break.
// Sets *commentFree when no "//" or "/*" occurs, so no code can be dropped.
std::u16string expectedText(const TCobjText& lines, bool* commentFree) {
  std::u16string text;
  *commentFree = true;
  TCstring line;
  for (long i = 0; i < lines.lineCount(); ++i) {
    line.assign(lines.line(i), lines.lineLength(i));
    std::u16string_view v = line.view();
    if (v.find(u"//") != v.npos || v.find(u"/*") != v.npos) *commentFree = false;
    text.push_back(u'\n');
    text.append(v);
  }
  return text;
}

bool isSubsequence(std::u16string_view part, std::u16string_view whole) {
  size_t j = 0;
  for (char16_t c : part) {
    while (j < whole.size() && whole[j] != c) ++j;
    if (j == whole.size()) return false;
    ++j;
  }
  return true;
}

// A line feed stands only in the marker and inside a literal run over a line end.
void checkToken(const TCstring& token) {
  std::u16string_view v = token.view();
  if (v.find(u'\n') == v.npos || v == u"\n") return;
  check(v[0] == u'"' || v[0] == u'\'', "line feed outside a literal");
}

void tokenize(const char* bytes, size_t size) {
  TCobjText input, lines;
  TCoutText output, tag;
  input.loadBytes(bytes, size);
  input.setName("t.java");
  lines.loadBytes(bytes, size);
  bool commentFree;
  std::u16string expected = expectedText(lines, &commentFree);
  TCdefTable macros, enums;
  TCrenameTable functions, variables;
  TCconvert convert(&input, &output, &tag, &macros, &enums, &functions, &variables);

  // Each token uses up a line or at least one code, so the count is bounded.
  const size_t bound = expected.size() + 1;
  std::u16string seen;
  size_t tokens = 0;
  for (;;) {
    const TCstring& token = convert.nextToken();
    if (token.length() == 0) break;
    check(++tokens <= bound, "the token loop ends");
    checkToken(token);
    seen.append(token.view());
  }
  check(convert.nextToken().length() == 0, "the end stays the end");
  check(input.lineCount() == 0, "every line taken");
  check(convert.lineNumber() == lines.lineCount(), "the counter counts every line");
  if (commentFree) {
    check(seen == expected, "without comments the tokens are the source");
  } else {
    check(isSubsequence(seen, expected), "the tokens come from the source, in order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kEmpty[1] = {0};
  try {
    tokenize(size ? reinterpret_cast<const char*>(data) : kEmpty, size);
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
