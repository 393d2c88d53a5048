// engine/ConvertFixture.h: the fixture of the engine's unit tests. It owns the seven
// objects a run shares, converts source bytes in process, captures what the engine
// prints and serves #include names from memory, so no test touches the disk.
#ifndef JMOLD_ENGINE_CONVERTFIXTURE_H
#define JMOLD_ENGINE_CONVERTFIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/TCconvert.h"
#include "engine/TCloader.h"
#include "rename/TCrenameTable.h"
#include "tests/support/Messages.h"
#include "text/TCdefTable.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"

class ConvertFixture : public testing::Test {
 public:
  // Serves the files registered with addFile; every other name fails to load, as
  // a missing file would.
  class MemoryLoader : public TCloader {
   public:
    void addFile(const std::string& path, const std::string& bytes);
    int load(TCobjText* text, const char* path) override;

   private:
    std::map<std::string, std::string> files_;
  };

  // One message (a format of tests/support/Messages.h) as the engine prints it for
  // the file name and line (and, for the include messages, the file name as
  // written).
  static std::string message(const char* format, const char* name, int line,
                             const char* written = nullptr);

 protected:
  ConvertFixture();
  ~ConvertFixture() override;

  // Replaces the seven objects with fresh ones: empty texts, empty tables, rename
  // tables holding only the keywords.
  void reset();
  // Queues a definition, as -d would make it, for the next convert() only.
  void predefine(const char* name, const char* value);
  // Makes path loadable by #include with these bytes.
  void addFile(const std::string& path, const std::string& bytes);
  // The syntax every later conversion and context starts in, as -j sets it
  // (without the reserved "_", which -j adds on the command line).
  void setSyntax(TCbyteRules::Syntax s) { syntax_ = s; }

  // Starts a fresh run over source (bytes; NULs kept when the string holds them)
  // as the input text named name and runs the token loop once, capturing stdout.
  // Returns the output lines joined with '|'. The same run with the engine's fast
  // paths off must give the same output, tags, console, result and renames; a
  // difference fails the test.
  std::string convert(const std::string& source, const char* name = "m");
  bool succeeded() const { return ok_; }
  // What the engine printed during the last convert().
  const std::string& console() const { return console_; }
  // The tag lines of the last convert(), joined with '|'.
  std::string tags() const;
  // The output lines so far, joined with '|'.
  std::string outputText() const;
  // The output lines that are not empty, joined with '|': the text a section let
  // through, without the empty lines that directive lines leave.
  std::string keptText() const;
  long outputLines() const { return output_->lineCount(); }

  // Table dumps in table order: "A=1;F(x)=x+1" (name, parameter text, "=", value)
  // and "a->_;b->A" (source name, "->", new name).
  static std::string dump(const TCdefTable& table);
  static std::string dump(const TCrenameTable& table);

  // A fresh context over source, for calling the engine's operations one by one.
  // It borrows the fixture's objects; reset() or convert() must not run while it
  // lives.
  std::unique_ptr<TCconvert> context(const std::string& source);
  // Tokenizes source: the first token must be the marker of line 1; returns the
  // tokens after it up to the end of the input, joined with '|' ("(no marker)" when
  // the first token is something else).
  std::string tokensAfterMarker(const std::string& source);
  // The line counter when the last convert() or tokensAfterMarker() ended.
  int lastLineNumber() const { return lastLineNumber_; }

  std::unique_ptr<TCobjText> input_;
  std::unique_ptr<TCoutText> output_;
  std::unique_ptr<TCoutText> tag_;
  std::unique_ptr<TCdefTable> macros_;
  std::unique_ptr<TCdefTable> enums_;
  std::unique_ptr<TCrenameTable> funcRenames_;
  std::unique_ptr<TCrenameTable> varRenames_;
  MemoryLoader loader_;

 private:
  static std::string joinLines(const TCoutText& text, bool skipEmpty);
  void predefineInto(TCdefTable* macros) const;
  std::string plainRun(const std::string& source, const char* name);
  // Everything a run gives, as one text to compare.
  static std::string outcome(const TCoutText& output, const TCoutText& tag,
                             const std::string& console, bool ok, const TCrenameTable& functions,
                             const TCrenameTable& variables);

  std::vector<std::pair<std::string, std::string>> predefined_;
  TCbyteRules::Syntax syntax_ = TCbyteRules::kClassic;
  std::string console_;
  bool ok_ = false;
  int lastLineNumber_ = 0;
};

#endif  // JMOLD_ENGINE_CONVERTFIXTURE_H
