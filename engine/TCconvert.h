// engine/TCconvert.h: one conversion context. It owns the line being tokenized, the
// output line being assembled, the line counter and the conditional state of one
// source text, and borrows the seven objects a run shares: input, output and tag
// texts, the macro and enum-constant tables and the two rename tables.
#ifndef JMOLD_ENGINE_TCCONVERT_H
#define JMOLD_ENGINE_TCCONVERT_H

#include <cstdint>
#include <string>
#include <vector>

#include "text/TCstring.h"

class TCobjText;
class TCdefTable;
class TCrenameTable;
class TCloader;

class TCconvert {
 public:
  // Bits of the condition word.
  static constexpr uint32_t CondActive = 0x1;
  static constexpr uint32_t CondOuterInactive = 0x2;
  static constexpr uint32_t CondIfdef = 0x10000;
  static constexpr uint32_t CondIfndef = 0x20000;
  static constexpr uint32_t CondElse = 0x1000000;
  static constexpr uint32_t CondKindMask = 0xFF0000;

  // Guards against macros that expand without end: expansions in a row that make
  // no progress through the source, and the codes they put in front of the line.
  static constexpr uint32_t kMaxRun = 100000;
  static constexpr uint64_t kMaxRunCodes = 16777216;
  // The input file is level 0; a nested include past this level is refused.
  static constexpr int kMaxIncludeDepth = 200;

  enum class Expansion { Replaced, NotDefined, Failed };

  TCconvert(TCobjText* input, TCobjText* output, TCobjText* tag, TCdefTable* macros,
            TCdefTable* enums, TCrenameTable* funcRenames, TCrenameTable* varRenames);
  TCconvert(const TCconvert&) = delete;
  TCconvert& operator=(const TCconvert&) = delete;
  ~TCconvert();

  // Where #include loads its files from; borrowed. Defaults to the file system.
  void setLoader(TCloader* loader) { loader_ = loader; }

  // Converts the whole input. true when the end of the input was reached, false
  // when an operation failed (its message has been printed).
  bool run();
  // Appends text to the pending output and completes every line it ends.
  void emit(const TCstring& text);
  // The next token: "\n" whenever a new line is taken, empty at the end of the
  // input. The reference stays valid until the next call.
  const TCstring& nextToken();

  uint32_t endifDirective();
  uint32_t elseDirective();
  uint32_t ifdefDirective(bool isIfdef);
  bool includeDirective();
  bool defineDirective();
  int reservePragma(int kind);
  bool enumBlock();
  Expansion expandIdentifier(const TCstring* token);
  void renameMarked(TCstring* token);

  int lineNumber() const { return lineNumber_; }
  uint32_t condWord() const { return condWord_; }

 private:
  enum class Scan { Token, End, CommentOpen };

  // Tokenizer pieces.
  Scan scan();
  bool takeLine();
  void readLiteral();
  void skipComment();

  // Token loop pieces.
  bool directive();
  void skipToLineBreak();
  void emitEnd();
  void completeLines(size_t from);
  void printAt(const char* format) const;

  // Counts one expansion that puts `codes` codes in front of the line; false (with
  // its message) when a runaway guard stops the conversion.
  bool countExpansion(uint32_t codes);
  void resetRun() {
    run_ = 0;
    runCodes_ = 0;
  }
  bool collectArguments(std::vector<TCstring>* args);
  bool bindParameters(const TCstring& params, const std::vector<TCstring>& args,
                      TCdefTable* bindings);
  void substitute(const TCstring& value, const TCdefTable& bindings, TCstring* result) const;
  bool readIncludeName(TCstring* name);

  TCobjText* input_;
  TCobjText* output_;
  TCobjText* tag_;
  TCdefTable* macros_;
  TCdefTable* enums_;
  TCrenameTable* funcRenames_;
  TCrenameTable* varRenames_;
  TCloader* loader_ = nullptr;
  int depth_ = 0;  // include nesting level of this context

  TCstring line_;
  TCstring token_;
  TCstring current_;      // the loop's copy of the token it is acting on
  std::string pending_;   // emitted text not yet ended by a line feed, as bytes
  std::string tagLine_;   // scratch for formatting one tag line
  int lineNumber_ = 0;
  bool atEnd_ = false;    // the line break of the end of the input is being emitted
  std::vector<uint32_t> condStack_;
  uint32_t condWord_ = CondActive;

  uint32_t srcLen_ = 0;
  uint32_t run_ = 0;
  uint64_t runCodes_ = 0;
};

#endif  // JMOLD_ENGINE_TCCONVERT_H
