// bench/micro_bench.cpp: micro-benchmarks of the hot paths: the tokenizer, the
// token loop on text of one kind per loop (raw scan, inactive and comment skip,
// known and called expansions), definition-table and rename-table lookups, the
// output text, name generation, and the Shift-JIS decoding and narrowing of
// TCstring. Run with
// --benchmark_filter=REGEX to pick some; bytes/s and items/s are per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/TCconvert.h"
#include "rename/TCrenameTable.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"
#include "text/TCstring.h"

namespace {

// Tokens of the kinds a Java line holds: identifiers, blanks, symbols, digit runs,
// literals (one with a kanji whose trail byte is 0x5C), katakana and a comment.
// Shift-JIS bytes: 日本語 = 93 FA 96 7B 8C EA, 表示 = 95 5C 8E A6, ｶﾅ = B6 C5.
const char* const kPieces[] = {
    "int",   " ",      "x1",          " ",  "=",      " ",  "a_b",  "+",
    "0x1F",  ";",      " ",           "s",  " ",      "=",  " ",    "\"\x93\xFA\x96\x7B\x8C\xEA\"",
    " ",     "+",      " ",           "'c'", ";",     "    ", "if", " ",
    "(",     "count",  " ",           "<=", " ",      "limit", ")", " ",
    "{",     "\"\x95\x5C\x8E\xA6\"",  ";",  "}",      " ",  "\xB6\xC5", " ",
    "/* ",   "note",   " */",         " ",  "total",  "+=", "1_000", ";",
};

// About `bytes` bytes of source text; a line break after every `perLine` pieces
// (0: one line).
std::string sourceText(size_t bytes, size_t perLine) {
  std::string text;
  text.reserve(bytes + 64);
  size_t n = 0, count = sizeof kPieces / sizeof kPieces[0];
  while (text.size() < bytes) {
    text += kPieces[n % count];
    ++n;
    if (perLine && n % perLine == 0) text += "\r\n";
  }
  return text;
}

// The seven objects a conversion context borrows, with the input loaded.
struct Context {
  TCobjText input;
  TCoutText output, tag;
  TCdefTable macros, enums;
  TCrenameTable funcs, vars;
  std::unique_ptr<TCconvert> convert;

  explicit Context(const std::string& text) {
    input.loadBytes(text.data(), text.size());
    convert = std::make_unique<TCconvert>(&input, &output, &tag, &macros, &enums, &funcs, &vars);
  }
};

void tokenize(benchmark::State& state, const std::string& text) {
  std::unique_ptr<Context> context;
  for (auto _ : state) {
    state.PauseTiming();
    context.reset();  // the previous context is freed while the clock stands
    context = std::make_unique<Context>(text);
    state.ResumeTiming();
    size_t tokens = 0;
    while (context->convert->nextToken().length() != 0) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_TokenizeLongLine(benchmark::State& state) {
  tokenize(state, sourceText(4 << 20, 0));
}
BENCHMARK(BM_TokenizeLongLine)->Unit(benchmark::kMillisecond);

void BM_TokenizeShortLines(benchmark::State& state) {
  tokenize(state, sourceText(4 << 20, 16));  // about 45 bytes a line
}
BENCHMARK(BM_TokenizeShortLines)->Unit(benchmark::kMillisecond);

// The whole token loop, TCconvert::run, over text: the hot loops of a conversion
// on inputs made of the one kind of text each loop handles.
void convertAll(benchmark::State& state, const std::string& defines, const std::string& text) {
  std::string source = defines + text;
  std::unique_ptr<Context> context;
  for (auto _ : state) {
    state.PauseTiming();
    context.reset();
    context = std::make_unique<Context>(source);
    state.ResumeTiming();
    benchmark::DoNotOptimize(context->convert->run());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Lines of plain code, no macro in them: the raw-byte scan that copies source
// bytes to the output (200 macros are defined, so every name is looked up).
std::string macroDefines() {
  std::string d;
  for (int i = 0; i < 200; ++i) d += "#define MACRO_" + std::to_string(i) + " (" + std::to_string(i) + " + 1)\r\n";
  return d;
}

std::string codeLines(size_t bytes, const char* line) {
  std::string text;
  while (text.size() < bytes) text += line;
  return text;
}

void BM_RunRawScan(benchmark::State& state) {
  convertAll(state, macroDefines(),
             codeLines(4 << 20, "        total += count * limit - table[index]; // next\r\n"));
}
BENCHMARK(BM_RunRawScan)->Unit(benchmark::kMillisecond);

// The same lines in an inactive section: skipped as bytes.
void BM_RunInactiveSkip(benchmark::State& state) {
  std::string text = "#ifdef UNDEFINED_FLAG\r\n" +
                     codeLines(4 << 20, "        total += count * limit - table[index]; \"x\"\r\n") +
                     "#endif\r\n";
  convertAll(state, macroDefines(), text);
}
BENCHMARK(BM_RunInactiveSkip)->Unit(benchmark::kMillisecond);

// Javadoc comment lines: comment text skipped as bytes.
void BM_RunCommentSkip(benchmark::State& state) {
  convertAll(state, "", "/**\r\n" + codeLines(4 << 20, "     * Returns the total of the counts seen so far.\r\n") + " */\r\n");
}
BENCHMARK(BM_RunCommentSkip)->Unit(benchmark::kMillisecond);

// Uses of object-like macros built on others: their known bytes go out in one
// step, with the rest of each line read as bytes behind them.
void BM_RunKnownExpansion(benchmark::State& state) {
  std::string d = "#define BASE 64\r\n#define SIZE (BASE * 4 + 2)\r\n#define LIMIT (SIZE - BASE)\r\n";
  convertAll(state, d, codeLines(4 << 20, "        x = LIMIT + SIZE; y = BASE;\r\n"));
}
BENCHMARK(BM_RunKnownExpansion)->Unit(benchmark::kMillisecond);

// Calls of a function-like macro: arguments collected from the bytes, the value
// substituted and read again as codes.
void BM_RunCallExpansion(benchmark::State& state) {
  std::string d = "#define MAX_OF(a, b) ((a) > (b) ? (a) : (b))\r\n";
  convertAll(state, d, codeLines(4 << 20, "        x = MAX_OF(count, limit) + 1;\r\n"));
}
BENCHMARK(BM_RunCallExpansion)->Unit(benchmark::kMillisecond);

// Lookups of names read as bytes, as the raw scan makes them: 200 entries (the
// default mix), present and absent names.
void BM_DefTableEntryAscii(benchmark::State& state) {
  TCdefTable table;
  TCstring value("1");
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) {
    std::string name = "MACRO_" + std::to_string(i);
    TCstring n(name.c_str());
    table.add(&n, nullptr, &value);
    keys.push_back(name);
    keys.push_back("local" + std::to_string(i));
  }
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.entryAscii(keys[k].data(), keys[k].size()));
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DefTableEntryAscii);

// Output and tag lines into the block text, 45-byte lines.
void BM_OutTextAppend(benchmark::State& state) {
  std::string line(45, 'x');
  auto text = std::make_unique<TCoutText>();
  size_t lines = 0;
  for (auto _ : state) {
    text->appendLine(line.data(), line.size());
    if (++lines == 1000000) {
      state.PauseTiming();
      text = std::make_unique<TCoutText>();
      lines = 0;
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (line.size() + 2)));
}
BENCHMARK(BM_OutTextAppend);

std::string nameOf(const char* prefix, int i) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s_%d", prefix, i);
  return buf;
}

// Names asked for: every stored name and as many absent ones, shuffled so that a
// large table is probed all over.
std::vector<TCstring> probeNames(int stored, const char* prefix) {
  std::vector<TCstring> keys;
  for (int i = 0; i < stored; ++i) {
    keys.emplace_back(nameOf(prefix, i).c_str());
    keys.emplace_back(nameOf("absentName", i).c_str());
  }
  std::mt19937 rng(7);
  std::shuffle(keys.begin(), keys.end(), rng);
  return keys;
}

void BM_DefTableFind(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TCdefTable table;
  TCstring params, value("(BUF_SIZE * 4 + 2)");
  for (int i = 0; i < n; ++i) {
    TCstring name(nameOf("MACRO_NAME", i).c_str());
    table.add(&name, &params, &value);
  }
  std::vector<TCstring> keys = probeNames(n, "MACRO_NAME");
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.entry(keys[k].view()));
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DefTableFind)->Arg(10)->Arg(100000);

// Looking up names renamed before: the path of every later use of a marked name.
void BM_RenameLookup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TCrenameTable table;
  for (int i = 0; i < n; ++i) {
    TCstring name(nameOf("markedName", i).c_str());
    table.rename(&name);
  }
  std::vector<TCstring> keys;
  for (int i = 0; i < n; ++i) keys.emplace_back(nameOf("markedName", i).c_str());
  std::mt19937 rng(11);
  std::shuffle(keys.begin(), keys.end(), rng);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.rename(&keys[k]));
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RenameLookup)->Arg(10)->Arg(100000);

// First uses of marked names: each one generates and stores a new name. The
// table is renewed every 100,000 names so that it stays near that size.
void BM_RenameNew(benchmark::State& state) {
  const int kBatch = 100000;
  std::vector<TCstring> keys;
  for (int i = 0; i < kBatch; ++i) keys.emplace_back(nameOf("freshName", i).c_str());
  auto table = std::make_unique<TCrenameTable>();
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table->rename(&keys[k]));
    if (++k == keys.size()) {
      state.PauseTiming();
      table = std::make_unique<TCrenameTable>();
      k = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RenameNew);

void BM_NameFor(benchmark::State& state) {
  TCstring out;
  uint32_t counter = 0;
  for (auto _ : state) {
    TCrenameTable::nameFor(counter++, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_NameFor);

// A 4 KiB line: plain ASCII (arg 0) or about half double-byte text (arg 1).
std::string decodeLine(int64_t japanese) {
  std::string ascii = "    total = MAX_OF(count, limit) + table[index]; ";
  std::string mixed = "s = \"\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\x5C\x8E\xA6\x83\x8D\x83\x4F\"; ";
  std::string line;
  while (line.size() < 4096) line += japanese ? mixed : ascii;
  return line;
}

void BM_Decode(benchmark::State& state) {
  std::string line = decodeLine(state.range(0));
  TCstring s;
  for (auto _ : state) {
    s.assign(line.data(), line.size());
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_Decode)->Arg(0)->Arg(1);

void BM_Narrow(benchmark::State& state) {
  std::string line = decodeLine(state.range(0));
  TCstring s;
  s.assign(line.data(), line.size());
  for (auto _ : state) benchmark::DoNotOptimize(s.narrow());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_Narrow)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
