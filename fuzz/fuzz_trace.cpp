// fuzz/fuzz_trace.cpp: the readers of jmold-tag on arbitrary bytes: a tag file, a
// map file and a compiler log, split at the first two NUL bytes (tag \0 map \0
// log; without a NUL the whole input is the log, read against a fixed tag and
// map). The tag and map go into a trace filter for a converted file, beside a
// second of the same base name so that frames need the package; the log is
// rewritten whole and through the line relay of "trace -- COMMAND" in pieces; the
// tag also makes a source map and depfile rules.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "tag/TCdepfile.h"
#include "tag/TClineRelay.h"
#include "tag/TCmapReader.h"
#include "tag/TCsmap.h"
#include "tag/TCtagReader.h"
#include "tag/TCtrace.h"

namespace {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

const char kTag[] = "src/Main.java\t\r\nsrc/Main.java\t:1\r\nsrc/inc/a.h\t:3\r\nsrc/Main.java\t:2\r\n";
const char kMap[] =
    "----\n\x8A\xD6\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t1\n\tdraw -> B\n----\n"
    "\x95\xCF\x90\x94\x96\xBC\x95\xCF\x8DX\x90\x94\t1\n\tscore -> A\n----\n";

struct Parts {
  std::string tag = kTag;
  std::string map = kMap;
  std::string log;
};

Parts split(std::string_view in) {
  Parts parts;
  size_t first = in.find('\0');
  size_t second = first == std::string_view::npos ? first : in.find('\0', first + 1);
  if (second == std::string_view::npos) {
    parts.log = std::string(in);
    return parts;
  }
  parts.tag = std::string(in.substr(0, first));
  parts.map = std::string(in.substr(first + 1, second - first - 1));
  parts.log = std::string(in.substr(second + 1));
  return parts;
}

TCtrace makeTrace(const Parts& parts) {
  TCtrace trace("/work");
  for (const char* out : {"out/Main.java", "out/app/Main.java"}) {
    TCtagReader tags;
    tags.loadBytes(parts.tag);
    TCmapReader map;
    map.loadBytes(parts.map.data(), parts.map.size());
    trace.addFile(out, std::move(tags), std::move(map));
  }
  return trace;
}

size_t count(std::string_view text, char c) {
  size_t n = 0;
  for (char b : text) n += b == c;
  return n;
}

// What the relay hands on, rewritten as "trace -- COMMAND" writes it.
class Collect : public TClineRelay::Handler {
 public:
  explicit Collect(TCtrace* trace) : trace_(trace) {}
  void lines(std::string_view text, bool) override { trace_->rewriteLines(&stream_, text, &out); }
  void passed(std::string_view bytes, bool first) override {
    if (first) trace_->passLine(&stream_);
    out.append(bytes);
  }
  std::string out;

 private:
  TCtrace* trace_;
  TCtrace::Stream stream_;
};

// The log in pieces whose sizes come from its own bytes; nothing waits long
// enough to be passed on, so the result is the whole rewrite, unless a line
// reaches the relay's limit.
void checkRelay(TCtrace* trace, std::string_view log, const std::string& whole) {
  Collect collect(trace);
  TClineRelay relay(&collect);
  TClineRelay::Clock::time_point now{};
  size_t longest = 0;
  for (size_t at = 0, line = 0; at < log.size(); ++at) {
    line = log[at] == '\n' ? 0 : line + 1;
    longest = std::max(longest, line);
  }
  for (size_t at = 0; at < log.size();) {
    size_t n = 1 + static_cast<unsigned char>(log[at]) % 97;
    n = std::min(n, log.size() - at);
    relay.take(log.substr(at, n), now);
    relay.expire(now);  // no time passes: nothing is due
    at += n;
  }
  relay.end();
  check(count(collect.out, '\n') == count(log, '\n'), "the relay lost or made a line");
  if (longest < TClineRelay::kMaxPending) {
    check(collect.out == whole, "the relay in pieces differs from the whole rewrite");
  }
}

// Every line of the map's line section is "IN[#FILE][,REPEAT]:OUT[,INCREMENT]".
void checkSmap(const TCtagReader& tags) {
  std::string text;
  long broken = -1;
  if (!TCsmap("/work").render("out/Main.java", "app", tags, &text, &broken)) {
    check(broken >= 1, "a refused map names no tag line");
    return;
  }
  check(text.rfind("SMAP\nMain.java\njmold\n*S jmold\n*F\n", 0) == 0, "the map's header");
  size_t lines = text.find("*L\n");
  check(lines != std::string::npos && text.size() >= 3 && text.substr(text.size() - 3) == "*E\n",
        "the map's sections");
  std::string_view section = std::string_view(text).substr(lines + 3, text.size() - lines - 6);
  for (size_t start = 0; start < section.size();) {
    size_t end = section.find('\n', start);
    std::string_view line = section.substr(start, end - start);
    size_t colon = line.find(':');
    check(colon != std::string_view::npos && colon > 0 && colon + 1 < line.size(),
          "a line of the line section");
    for (char c : line) check((c >= '0' && c <= '9') || c == '#' || c == ',' || c == ':', "a byte of the line section");
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Parts parts = split(std::string_view(reinterpret_cast<const char*>(data), size));
  TCtrace trace = makeTrace(parts);
  std::string whole;
  TCtrace::Stream stream;
  trace.rewriteLines(&stream, parts.log, &whole);
  check(count(whole, '\n') == count(parts.log, '\n'), "a rewrite lost or made a line");
  TCtrace again = makeTrace(parts);
  checkRelay(&again, parts.log, whole);
  TCtagReader tags;
  tags.loadBytes(parts.tag);
  checkSmap(tags);
  TCdepfile depfile;
  long broken = 0;
  if (depfile.collect(tags, &broken)) {
    std::string rules;
    if (depfile.render("out/Main.java", &rules)) check(!rules.empty(), "depfile rules");
  }
  return 0;
}
