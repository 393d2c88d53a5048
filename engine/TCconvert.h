// engine/TCconvert.h: one conversion context. It owns the line being tokenized, the
// output line being assembled, the line counter and the conditional state of one
// source text, and borrows the seven objects a run shares: input, output and tag
// texts, the macro and enum-constant tables and the two rename tables.
#ifndef JMOLD_ENGINE_TCCONVERT_H
#define JMOLD_ENGINE_TCCONVERT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/TCdefTable.h"
#include "text/TChash.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"
#include "text/TCstring.h"

class TCrenameTable;
class TCloader;
struct TCdefEntry;
struct TCdefExpansion;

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
  // Inclusions in one run, and the codes they load in all, past which #include
  // fails: a few small files that each include the next twice would otherwise
  // make 2^depth inclusions within the depth limit.
  static constexpr uint64_t kMaxInclusions = 100000;
  static constexpr uint64_t kMaxIncludedCodes = uint64_t(1) << 32;

  enum class Expansion { Replaced, NotDefined, Failed };

  TCconvert(TCobjText* input, TCoutText* output, TCoutText* tag, TCdefTable* macros,
            TCdefTable* enums, TCrenameTable* funcRenames, TCrenameTable* varRenames);
  TCconvert(const TCconvert&) = delete;
  TCconvert& operator=(const TCconvert&) = delete;
  ~TCconvert();

  // Where #include loads its files from; borrowed. Defaults to the file system.
  void setLoader(TCloader* loader) { loader_ = loader; }
  // For tests: with the fast paths off, every token is cut by scan() and acted on
  // one by one (no raw or decoded plain-text runs, no comment text dropped in one
  // step, lines decoded when taken), which must give the same bytes, messages and
  // result as the fast paths. Files included from here follow the setting.
  void setFastPaths(bool on) { fastPaths_ = on; }

  // Converts the whole input. true when the end of the input was reached, false
  // when an operation failed (its message has been printed).
  bool run();
  // Appends text to the pending output and completes every line it ends. Its line
  // feeds are read from the current line, or lie inside it when it is a literal.
  void emit(const TCstring& text);
  // The next token: "\n" whenever a new line is taken, empty at the end of the
  // input. The reference stays valid until the next call.
  const TCstring& nextToken();

  uint32_t endifDirective();
  uint32_t elseDirective();
  uint32_t ifdefDirective(bool isIfdef);
  // The condition word of an #ifdef or #ifndef whose name is defined or not.
  uint32_t ifdefWord(bool isIfdef, bool defined);
  // Acts on the directive word after "#" when it is endif, else, ifdef or ifndef,
  // setting the condition word; false (nothing done) for any other word.
  bool conditionalDirective(const TCstring& word);
  bool includeDirective();
  bool defineDirective();
  // 1; 0 (with its message) when the name space takes fixed names and one of the
  // pragma's names is a fixed name already used.
  int reservePragma(int kind);
  bool enumBlock();
  // A name's definition found while scanning plain text: the entry and its table.
  struct Definition {
    const TCdefEntry* entry = nullptr;
    bool isEnum = false;
  };
  // Both take the token loop's token in the tokenizer's own buffer (as
  // nextTokenForLoop() gives it), which the next token read overwrites: they read
  // it before reading on. renameMarked leaves the renamed text in that buffer.
  // expandIdentifier's `known` is the name's definition when the scan before it
  // has already looked it up (then the tables are not searched again).
  Expansion expandIdentifier(const TCstring* tokenizerBuffer, Definition known);
  // renameMarked is false (with its message) when a name space with fixed names
  // refuses the name.
  bool renameMarked(TCstring* tokenizerBuffer);

  int lineNumber() const { return lineNumber_; }

 private:
  enum class Scan { Token, End, CommentOpen };

  // Tokenizer pieces.
  Scan scan();
  // Takes the next source line. Taken raw, its bytes are read as bytes wherever
  // the scans can (plain text, ASCII tokens, comments, inactive sections, call
  // arguments) and decoded only where a rule needs the codes (see materialize),
  // so source text goes to the output as the bytes it was read as.
  // A raw line is taken only once the line is used up (line_ empty), as every
  // caller does.
  bool takeLine(bool raw) { return raw ? takeRawLine() : takeDecodedLine(); }
  bool takeRawLine() {
    const char* text;
    size_t bytes;
    if (!input_->takeFirstLine(&text, &bytes)) return false;
    raw_ = reinterpret_cast<const unsigned char*>(text);  // valid until the next line
    rawEnd_ = raw_ + bytes;
    ++lineNumber_;
    srcLen_ = 0;  // a new source line: expansions from here on make progress again
    resetRun();
    return true;
  }
  bool takeDecodedLine();
  void materialize();
  // The code the raw bytes from p decode to first (p before rawEnd_), -1 when a
  // byte decoding drops comes first.
  int rawCodeAt(const unsigned char* p) const;
  int rawFrontCode() const { return rawCodeAt(raw_); }
  bool tokenGoesOn(uint32_t c) const;
  bool mayJoinRaw() const;
  bool scanRaw(Scan* scanned);
  bool hasRawBytes() const { return raw_ != rawEnd_; }
  // Emits the plain text of the raw bytes, line after line while lines are used
  // up; stops before what the token loop must read (a stop name in *stop).
  void emitRawPlainText(Definition* stop);
  // Emits the raw bytes from raw_ up to p (raw_ is left where it is).
  void emitRawBytes(const unsigned char* p) {
    if (p == raw_) return;
    notePendingStart();
    pending_.append(reinterpret_cast<const char*>(raw_), static_cast<size_t>(p - raw_));
  }
  void readLiteral();
  void skipComment();
  void skipCommentText();
  void skipRaw(uint32_t* depth);

  // Token loop pieces.
  bool directive();
  bool rawConditional();
  void skipToLineBreak();
  void emitPlainText(Definition* stop);
  bool emitKnownName(const TCdefEntry* entry);
  // stop, when given, receives the definition of the name the scan stopped at.
  uint32_t scanPlain(bool inArguments, uint32_t* last, Definition* stop) const;
  void takePlain(uint32_t n, uint32_t last);
  // The name's definition, enum constants first; an empty one when undefined.
  Definition definitionOf(std::u16string_view name) const;
  // The same for a name of n ASCII bytes, from the scans of bytes; enums false
  // when there are no enum constants (most sources), which are then not looked up.
  Definition definitionOfAscii(const char* name, size_t n, bool enums) const {
    Definition d;
    d.entry = enums ? enums_->entryAscii(name, n) : nullptr;
    d.isEnum = d.entry != nullptr;
    if (!d.entry) d.entry = macros_->entryAscii(name, n);
    return d;
  }
  // Where the number of a completed output line comes from.
  enum class Break {
    Marker,   // a new source line was taken: the line just finished
    End,      // the end of the input: the last line itself
    Literal,  // inside a literal continued over lines: the line just finished
    Text,     // read from the current line (replacement text): where the output
              // line began, so every line of a multi-line macro names its use
  };
  void emitEnd();
  void emitLineBreak(Break kind);
  // emit() for the text of renameMarked, whose line feeds are of the kinds it noted.
  void emitRenamed(const TCstring& text);
  static Break breakOf(const TCstring& token) {
    uint32_t first = token.at(0);
    return first == '"' || first == '\'' ? Break::Literal : Break::Text;
  }
  void appendPending(const TCstring& text);
  void noteBreaks(const TCstring& token);
  // Completes the lines ended by the line feeds from offset from on: all of one
  // kind, or of the kinds in *kinds, one per line feed.
  void completeLines(size_t from, Break kind, const std::vector<Break>* kinds = nullptr);
  // Call before appending to the pending output: remembers the line an output
  // line begins on.
  void notePendingStart() {
    if (pending_.empty()) pendingLine_ = lineNumber_;
  }
  // The tag line of an output line from line n of this text. Most number the
  // line after the last one: its digits are counted up in place.
  void appendTagLine(int n) {
    if (n > 1 && n - 1 == tagNumber_ && countUpTag()) {
      tagNumber_ = n;
      tag_->appendLine(tagLine_.data(), tagLine_.size());
      return;
    }
    appendNumberedTagLine(n);
  }
  // Adds one to the number ending the last tag line; false (digits then
  // unspecified) when each was a nine and the number needs one digit more.
  bool countUpTag() {
    char* first = tagLine_.data() + tagPrefixLength_ + 1;
    char* p = tagLine_.data() + tagLine_.size() - 1;
    while (*p == '9') {
      if (p == first) return false;
      *p-- = '0';
    }
    ++*p;
    return true;
  }
  void appendNumberedTagLine(int n);
  // nextToken() for the loop, which may act on the buffer in place.
  TCstring& nextTokenForLoop() {
    nextToken();
    return token_;
  }
  void printAt(const char* format) const;
  bool refuseFixed(const TCrenameTable& table, const TCstring& name) const;

  // Counts one expansion that puts `codes` codes in front of the line; false (with
  // its message) when a runaway guard stops the conversion.
  bool countExpansion(uint32_t codes);
  // Adds codes to the size guard of the current run; false (with its message)
  // past the limit.
  bool countRunCodes(uint64_t codes);
  // false (with the size guard's message) when codes is past the size guard's
  // limit; counts nothing. For text that is built rather than put in front.
  bool withinRunLimit(uint64_t codes) const;
  void resetRun() {
    run_ = 0;
    runCodes_ = 0;
  }
  // Emits the known expansion of a definition without parameters in one step
  // when nothing can tell the difference from expanding it token by token.
  // next is the code after the name (-1: not known); countUse counts the use
  // toward making the known bytes.
  bool emitPlainExpansion(const TCdefEntry* entry, int next, bool countUse);
  const TCdefExpansion* plainExpansion(const TCdefEntry* entry, uint32_t depth);
  struct PlainBuild;
  int plainName(const char16_t* p, uint32_t i, uint32_t end, uint32_t n, uint32_t depth, PlainBuild* build);
  void collectArguments();
  const TCdefExpansion* callPlan(const TCdefEntry* entry);
  static void planBytes(std::u16string_view value, TCdefExpansion* x);
  bool checkArguments(const TCdefExpansion& plan);
  void substitute(std::u16string_view value, const TCdefExpansion& plan, TCstring* result,
                  uint64_t limit) const;
  void keepArgument();
  bool collectRawArguments(int* depth);
  bool bindParameters(std::u16string_view params);
  void bind(const TCstring& name, uint32_t arg);
  // The argument bound to the parameter name, or null.
  const TCstring* boundArgument(std::u16string_view name) const;
  void substitute(std::u16string_view value, TCstring* result, uint64_t limit) const;
  bool readIncludeName(TCstring* name);

  // Closed expansions (engine/TCconvert_closed.cpp).
  struct ClosedArg {
    const unsigned char* bytes;
    uint32_t length;
    uint32_t codes;
  };
  // Expansions and codes an attempt has counted, on top of the run's counts.
  struct ClosedCount {
    struct {
      uint64_t expansions = 0;
      uint64_t codes = 0;
    } base;
    uint64_t expansions = 0;
    uint64_t codes = 0;
    // Counts more; false once the run's guards would stop it.
    bool add(uint64_t moreExpansions, uint64_t moreCodes);
  };
  static bool narrowExactly(std::u16string_view value, std::string* out);
  const unsigned char* closedArguments(const unsigned char* p, const unsigned char* end);
  bool closedCall(const TCdefEntry* entry, ClosedCount* count);
  void closedPrepend(const char* bytes, size_t n);
  bool expandClosed(int follow, ClosedCount* count, bool* lineFeeds);
  bool emitClosedCall(const TCdefEntry* entry, const unsigned char* after);

  TCobjText* input_;
  TCoutText* output_;
  TCoutText* tag_;
  TCdefTable* macros_;
  TCdefTable* enums_;
  TCrenameTable* funcRenames_;
  TCrenameTable* varRenames_;
  TCloader* loader_ = nullptr;
  int depth_ = 0;  // include nesting level of this context
  bool fastPaths_ = true;
  // What the inclusions of the whole run have cost; a nested context shares its
  // parent's.
  struct IncludeTotals {
    uint64_t inclusions = 0;
    uint64_t codes = 0;
  };
  IncludeTotals ownTotals_;
  IncludeTotals* totals_ = &ownTotals_;

  TCstring line_;
  // Undecoded bytes of the current source line, after the codes in line_. The
  // codes in front of them are replacement text; a token that would reach from
  // the codes into the bytes has the bytes decoded first (see mayJoinRaw). The
  // byte at rawEnd_ is the 0 that ends every line an input text hands out.
  const unsigned char* raw_ = nullptr;
  const unsigned char* rawEnd_ = nullptr;
  TCstring token_;
  std::string pending_;   // emitted text not yet ended by a line feed, as bytes
  // The last tag line: "name\t" (tagPrefixLength_ bytes, the front of every tag
  // line of this text), then ":n" unless n is 0; tagNumber_ is that n when it is
  // positive, else -1.
  std::string tagLine_;
  size_t tagPrefixLength_ = 0;
  int tagNumber_ = -1;
  int lineNumber_ = 0;
  int pendingLine_ = 0;   // the line counter when the pending output's first code came
  bool marker_ = false;   // the last token is the marker of a new source line
  bool endWritten_ = false;  // the last output line went out with the input's end
  std::vector<uint32_t> condStack_;
  uint32_t condWord_ = CondActive;

  // Scratch of one macro call, kept between calls so that a call allocates
  // nothing once its buffers have grown. A parameter name bound twice keeps the
  // later argument; many names are found through an index instead of a scan.
  struct CallScratch {
    std::vector<TCstring> args;
    uint32_t argCount = 0;
    std::vector<TCstring> names;
    std::vector<uint32_t> argOf;
    uint32_t nameCount = 0;
    std::unordered_map<std::u16string_view, uint32_t, TCnameHash> index;
    TCstring arg, name, result;
  };
  CallScratch call_;
  // Scratch of closed expansions: the text still to read is text[pos, end), with
  // room in front for what expansions put there.
  struct ClosedScratch {
    std::string text;
    size_t pos = 0;
    std::vector<ClosedArg> args;
    std::string result;
  };
  ClosedScratch closed_;
  // The kinds of the line feeds in the text of the last renameMarked, in order.
  std::vector<Break> renameBreaks_;

  uint32_t srcLen_ = 0;
  uint32_t run_ = 0;
  uint64_t runCodes_ = 0;
};

#endif  // JMOLD_ENGINE_TCCONVERT_H
