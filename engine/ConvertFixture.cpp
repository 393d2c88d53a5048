// engine/ConvertFixture.cpp: fresh run objects, in-process conversion with the
// console captured, readable dumps of texts and tables, and the in-memory loader.
#include "engine/ConvertFixture.h"

#include <cstdio>

#include "text/TCnameKey.h"
#include "text/TCstring.h"

// Runs the converter in process over source bytes and turns what it leaves behind into strings a
// test can compare. A call of convert() does the work twice, first on local objects with the fast
// paths off, then on the fixture's own objects, and the two outcomes must match. Both runs take
// includes from the same in-memory loader. Registered files outlast a conversion, while queued
// definitions are used up by it.
void ConvertFixture::MemoryLoader::addFile(const std::string& path, const std::string& bytes) {
  files_[path] = bytes;
}

// The path must match a registered one exactly, so "./a.h" does not find "a.h". On a miss the text
// is left untouched.
int ConvertFixture::MemoryLoader::load(TCobjText* text, const char* path) {
  auto found = files_.find(path);
  if (found == files_.end()) return 0;
  text->loadBytes(found->second.data(), found->second.size());
  text->setName(path);
  return 1;
}

std::string ConvertFixture::message(const char* format, const char* name, int line,
                                    const char* written) {
  // This first call only measures. The buffer then gets one byte more for the terminator, which
  // the last resize cuts off: a 12-character message uses 13 bytes and returns 12.
  int size = written ? std::snprintf(nullptr, 0, format, name, line, written)
                     : std::snprintf(nullptr, 0, format, name, line);
  std::string text(static_cast<size_t>(size) + 1, '\0');
  if (written) {
    std::snprintf(text.data(), text.size(), format, name, line, written);
  } else {
    std::snprintf(text.data(), text.size(), format, name, line);
  }
  text.resize(static_cast<size_t>(size));
  return text;
}

ConvertFixture::ConvertFixture() { reset(); }

ConvertFixture::~ConvertFixture() = default;

// Registered files and queued definitions are left alone, because convert() resets after the test
// has set them up.
void ConvertFixture::reset() {
  input_ = std::make_unique<TCobjText>();
  output_ = std::make_unique<TCoutText>();
  tag_ = std::make_unique<TCoutText>();
  macros_ = std::make_unique<TCdefTable>();
  enums_ = std::make_unique<TCdefTable>();
  funcRenames_ = std::make_unique<TCrenameTable>();
  varRenames_ = std::make_unique<TCrenameTable>();
}

void ConvertFixture::predefine(const char* name, const char* value) {
  predefined_.emplace_back(name, value);
}

void ConvertFixture::addFile(const std::string& path, const std::string& bytes) {
  loader_.addFile(path, bytes);
}

std::unique_ptr<TCconvert> ConvertFixture::context(const std::string& source) {
  reset();
  input_->loadBytes(source.data(), source.size());
  auto c = std::make_unique<TCconvert>(input_.get(), output_.get(), tag_.get(), macros_.get(),
                                       enums_.get(), funcRenames_.get(), varRenames_.get());
  c->setLoader(&loader_);
  c->setSyntax(syntax_);
  return c;
}

std::string ConvertFixture::convert(const std::string& source, const char* name) {
  // Must come first: it needs the definitions still queued, and its capture of stdout has to end
  // before the next one starts.
  std::string plain = plainRun(source, name);
  std::unique_ptr<TCconvert> c = context(source);
  input_->setName(name);
  // Filled only now, because context() has replaced the macro table.
  predefineInto(macros_.get());
  predefined_.clear();
  testing::internal::CaptureStdout();
  ok_ = c->run();
  std::fflush(stdout);
  console_ = testing::internal::GetCapturedStdout();
  lastLineNumber_ = c->lineNumber();
  EXPECT_EQ(plain, outcome(*output_, *tag_, console_, ok_, *funcRenames_, *varRenames_))
      << "the fast paths and the plain path disagree";
  return joinLines(*output_, false);
}

// Leaves the queue as it is, so both runs can fill their own table from it in the same order.
void ConvertFixture::predefineInto(TCdefTable* macros) const {
  for (const auto& d : predefined_) {
    TCstring n(d.first.c_str()), v(d.second.c_str());
    macros->add(&n, nullptr, &v);
  }
}

// The same conversion on objects of its own with the fast paths off.
std::string ConvertFixture::plainRun(const std::string& source, const char* name) {
  TCobjText input;
  TCoutText output, tag;
  TCdefTable macros, enums;
  TCrenameTable functions, variables;
  input.loadBytes(source.data(), source.size());
  input.setName(name);
  predefineInto(&macros);
  TCconvert c(&input, &output, &tag, &macros, &enums, &functions, &variables);
  c.setLoader(&loader_);
  c.setFastPaths(false);
  c.setSyntax(syntax_);
  testing::internal::CaptureStdout();
  bool ok = c.run();
  std::fflush(stdout);
  std::string console = testing::internal::GetCapturedStdout();
  return outcome(output, tag, console, ok, functions, variables);
}

// The labels show in a failure which part differs. The macro and enum tables take no part in the
// comparison.
std::string ConvertFixture::outcome(const TCoutText& output, const TCoutText& tag,
                                    const std::string& console, bool ok,
                                    const TCrenameTable& functions,
                                    const TCrenameTable& variables) {
  return "output: " + joinLines(output, false) + "\ntags: " + joinLines(tag, false) +
         "\nconsole: " + console + "\nresult: " + (ok ? "1" : "0") +
         "\nfunctions: " + dump(functions) + "\nvariables: " + dump(variables);
}

std::string ConvertFixture::tags() const { return joinLines(*tag_, false); }

std::string ConvertFixture::outputText() const { return joinLines(*output_, false); }

std::string ConvertFixture::keptText() const { return joinLines(*output_, true); }

std::string ConvertFixture::joinLines(const TCoutText& text, bool skipEmpty) {
  std::string joined;
  // A flag instead of a test for empty text keeps a leading empty line visible: "" and "a" give
  // "|a", or "a" when empty lines are skipped.
  bool first = true;
  for (long i = 0; i < text.lineCount(); ++i) {
    std::string_view line = text.line(i);
    if (skipEmpty && line.empty()) continue;
    if (!first) joined.push_back('|');
    joined.append(line);
    first = false;
  }
  return joined;
}

std::string ConvertFixture::dump(const TCdefTable& table) {
  std::string out;
  for (const TCdefEntry* e : table.sorted()) {
    if (!out.empty()) out.push_back(';');
    for (const std::u16string& part : {e->name(), e->params(), std::u16string(u"="), e->value()}) {
      TCstring codes;
      codes.append(part);
      codes.appendNarrowTo(&out);
    }
  }
  return out;
}

std::string ConvertFixture::dump(const TCrenameTable& table) {
  std::string out;
  for (uint32_t i = 0; i < table.count(); ++i) {
    TCrenameEntry e = table.entry(i);
    if (!out.empty()) out.push_back(';');
    TCnameKey::appendNarrow(e.source, &out);
    out.append("->");
    TCnameKey::appendNarrow(e.newName, &out);
  }
  return out;
}

std::string ConvertFixture::tokensAfterMarker(const std::string& source) {
  std::unique_ptr<TCconvert> c = context(source);
  std::string out;
  // Returning here leaves lastLineNumber_ at the value of an earlier run.
  if (!c->nextToken().is("\n")) return "(no marker)";
  // A bound on the tokens read, so a tokenizer that never ends fails the test
  // instead of hanging it.
  for (size_t n = 0; n < source.size() * 4 + 16; ++n) {
    const TCstring& t = c->nextToken();
    // An empty token ends the input. Reaching the bound just returns what was read: a 10-byte
    // source allows 56 tokens.
    if (t.length() == 0) break;
    if (n) out.push_back('|');
    t.appendNarrowTo(&out);
  }
  lastLineNumber_ = c->lineNumber();
  return out;
}
