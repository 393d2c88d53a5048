// engine/TCconvert.h: one conversion context. It owns where it stands in one source
// text (the source cursor, with the expansion guard), the output line being
// assembled (the line sink) and the conditional state, and borrows the seven
// objects a run shares: input, output and tag texts, the macro and enum-constant
// tables and the two rename tables. docs/HACKING.md maps its files.
#ifndef JMOLD_ENGINE_TCCONVERT_H
#define JMOLD_ENGINE_TCCONVERT_H

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/TCbyteRules.h"
#include "engine/TCexpansionGuard.h"
#include "engine/TClineSink.h"
#include "engine/TCobserver.h"
#include "engine/TCsourceCursor.h"
#include "text/TCdefTable.h"
#include "text/TChash.h"
#include "text/TCobjText.h"
#include "text/TCoutText.h"
#include "text/TCstring.h"

// The steps of a byte loop that is split into named steps for reading, but must
// run as one loop: a call per line costs more than a tenth of the work of a line.
#if defined(__GNUC__)
#define JMOLD_STEP __attribute__((always_inline)) inline
#else
#define JMOLD_STEP inline
#endif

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

  // The guards against macros that expand without end (TCexpansionGuard).
  static constexpr uint32_t kMaxRun = TCexpansionGuard::kMaxRun;
  static constexpr uint64_t kMaxRunCodes = TCexpansionGuard::kMaxRunCodes;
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
  // Ends the conversion at once, as the end of the source would, when *writeFailed
  // (borrowed) is raised: a write of the output or the tag failed (see
  // TCoutText::streamTo), and the caller reports the failed save.
  void stopWhen(const std::atomic<bool>* writeFailed) { src_.guard().stopWhen(writeFailed); }
  // For tests: with the fast paths off, every token is cut by scan() and acted on
  // one by one (no raw or decoded plain-text runs, no comment text dropped in one
  // step, lines decoded when taken), which must give the same bytes, messages and
  // result as the fast paths. Files included from here follow the setting.
  void setFastPaths(bool on) { src_.setFastPaths(on); }
  // Reports to observer (borrowed; null: none) what converts other than its
  // writer likely meant (TCobserver). Observing turns the fast paths off, so that
  // every fact is met by the one reader. Files included from here report to it.
  void setObserver(TCobserver* observer) {
    watch_.observer = observer;
    if (observer) setFastPaths(false);
  }
  // The syntax the conversion starts in (the classic one unless set); files
  // included take it over, and "#pragma modern" turns the modern one on. With
  // -j, the caller reserves "_" as "#pragma modern" does.
  void setSyntax(TCbyteRules::Syntax s);

  // Converts the whole input. true when the end of the input was reached, false
  // when an operation failed (its message has been printed).
  bool run();
  // Appends text to the pending output and completes every line it ends. Its line
  // feeds are read from the current line, or lie inside it when it is a literal.
  void emit(const TCstring& text) { out_.emit(text); }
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
  bool rawDefine(const unsigned char* word);
  // 1; 0 (with its message) when the name space takes fixed names and one of the
  // pragma's names is a fixed name already used.
  int reservePragma(int kind);
  // "#pragma modern"; false (with its message) as reservePragma for "_".
  bool modernPragma();
  bool enumBlock();
  // "enum" in the modern syntax: *javaEnum true when a name follows it (after
  // blanks, line breaks and comments), which is then the token read, and the
  // word and what stood before the name have gone out; else a constant block,
  // read as enumBlock reads it. false (with its message) as enumBlock.
  bool enumStart(bool* javaEnum);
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

  int lineNumber() const { return src_.lineNumber(); }

 private:
  enum class Scan { Token, End, CommentOpen };
  using Break = TClineSink::Break;

  // The code path of the tokenizer (engine/TCconvert_tokenizer.cpp): tokens cut
  // from the codes of the line, comments skipped token by token.
  Scan scan();
  void readLiteral();
  void skipComment();
  JMOLD_STEP bool skipCommentFast(uint32_t* depth);
  void skipModernComment();
  void skipCommentText();
  // Whether the token at the front of the codes may take codes from the raw bytes
  // behind it; then they are decoded first, and the token is cut as always.
  bool mayJoinRaw() const;
  // Whether a token that starts with code c and reaches the end of the codes in
  // front of the raw bytes would go on into them.
  bool tokenGoesOn(uint32_t c) const { return TCbyteRules::joins(c, src_.rawFrontCode(), src_.syntax()); }

  // The raw path (engine/TCconvert_raw.cpp): source bytes read as bytes, as early
  // exits of the tokenizer that give what it would give.
  // Reads the token at the front of the raw bytes without decoding the line: ASCII
  // tokens and literals that close on the line, when no byte decoding drops follows
  // them. false when the line must be decoded to cut the token (the raw bytes are
  // then untouched) and when a line comment ends the line (they are then used up).
  bool scanRaw(Scan* scanned);
  // Emits the plain text of the raw bytes, line after line while lines are used
  // up; stops before what the token loop must read (a stop name in *stop). The
  // raw scans take the syntax as a template argument, as the token loop does:
  // they are the hottest loops.
  template <TCbyteRules::Syntax S>
  void emitRawPlainText(Definition* stop);
  enum class RawStop;
  struct RawScan;
  template <TCbyteRules::Syntax S>
  JMOLD_STEP RawStop scanRawPlain(RawScan* scan) const;
  template <TCbyteRules::Syntax S>
  JMOLD_STEP bool rawName(RawScan* scan);
  JMOLD_STEP bool endRawLine(bool usedUp, const unsigned char* p);
  bool rawHash(const unsigned char* hash);
  bool rawRename(const unsigned char* marker);
  // Emits the raw bytes from the front up to p (the front stays where it is).
  void emitRawBytes(const unsigned char* p) {
    const unsigned char* from = src_.raw();
    if (p != from) out_.appendBytes(reinterpret_cast<const char*>(from), static_cast<size_t>(p - from));
  }
  template <TCbyteRules::Syntax S>
  void skipRaw(uint32_t* depth);
  // The raw bytes are used up at the end of the input; read, they were source
  // tokens (the run of expansions starts afresh, as when a line is taken).
  void endRaw(bool read) {
    if (read) guard().restart();
    src_.dropRaw();
  }

  // Token loop pieces.
  template <TCbyteRules::Syntax S>
  bool loop();
  // atLineStart: only blanks stand before the "#" on its line.
  bool directive(bool atLineStart);
  bool rawDirective();
  void skipToLineBreak();
  void emitPlainText(Definition* stop);
  bool emitKnownName(const TCdefEntry* entry);
  // stop, when given, receives the definition of the name the scan stopped at.
  uint32_t scanPlain(bool inArguments, uint32_t* last, Definition* stop) const;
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
  // Notes the kinds of the line feeds in a token of a renamed name's tail.
  void noteBreaks(const TCstring& token);
  // nextToken() for the loop, which may act on the buffer in place.
  TCstring& nextTokenForLoop() {
    nextToken();
    return token_;
  }
  void printAt(const char* format) const;
  bool isTextBlock(const TCstring& token) const;
  // Reserves name as reservePragma's kind says; false (with its message) for a
  // fixed name already used.
  bool reserveName(int kind, const TCstring& name);
  bool refuseFixed(const TCrenameTable& table, const TCstring& name) const;

  TCexpansionGuard& guard() { return src_.guard(); }
  // The guard's operations, with this file and line for their messages.
  bool countExpansion(uint32_t codes) { return guard().count(codes, *src_.input(), src_.lineNumber()); }
  bool countRunCodes(uint64_t codes) { return guard().addCodes(codes, *src_.input(), src_.lineNumber()); }
  bool withinRunLimit(uint64_t codes) const {
    return TCexpansionGuard::within(codes, *src_.input(), src_.lineNumber());
  }
  // Emits the known expansion of a definition without parameters in one step
  // when nothing can tell the difference from expanding it token by token.
  // next is the code after the name (-1: not known); countUse counts the use
  // toward making the known bytes.
  bool emitPlainExpansion(const TCdefEntry* entry, int next, bool countUse);
  bool emitFlatValue(const TCdefEntry* entry, int next);
  bool emitFlatBytes(std::string_view bytes, uint32_t codes, uint32_t lastStart, int next);
  const TCdefExpansion* plainExpansion(const TCdefEntry* entry, uint32_t depth);
  struct PlainBuild;
  int plainName(const char16_t* p, uint32_t i, uint32_t end, uint32_t n, uint32_t depth, PlainBuild* build);
  void collectArguments();
  const TCdefExpansion* callPlan(const TCdefEntry* entry);
  static void planBytes(std::u16string_view value, TCdefExpansion* x);
  // The parameter list of the definition, parsed once (see TCdefExpansion), in the
  // entry's expansion, which the engine keeps (valid while the entry is).
  TCdefExpansion& paramsOf(const TCdefEntry* entry) {
    TCdefExpansion* x = entry->expansion.get();
    return x && x->paramsParsed ? *x : parseParams(entry);
  }
  TCdefExpansion& parseParams(const TCdefEntry* entry);
  static const char* argumentFault(const TCdefExpansion& params, uint32_t n);
  void substitute(std::u16string_view value, const TCdefExpansion& plan, TCstring* result,
                  uint64_t limit) const;
  void keepArgument();
  bool collectRawArguments(int* depth);
  bool endRawArguments(const unsigned char* from, const unsigned char* p);
  void bindParameters(const TCdefExpansion& params);
  void bind(std::u16string_view name, uint32_t arg);
  // The argument bound to the parameter name, or null.
  const TCstring* boundArgument(std::u16string_view name) const;
  void substitute(std::u16string_view value, TCstring* result, uint64_t limit) const;
  bool readIncludeName(TCstring* name);
  // The pieces of enumBlock (engine/TCconvert_enum.cpp).
  struct EnumBlock;
  bool enumBody();
  // watchName: the first token that is not a blank is watched as an enum's name.
  bool enumSkipTo(const char* text, bool watchName = false);
  void storeEnumConstant(EnumBlock* block);
  bool enumValueToken(const TCstring& token, EnumBlock* block);

  // Closed expansions (engine/TCconvert_closed.cpp).
  struct ClosedArg {
    const unsigned char* bytes;
    uint32_t length;
    uint32_t codes;
  };
  using ClosedCount = TCexpansionGuard::Attempt;
  // The syntax read is a template argument of the closed expansions, which read
  // the most text after the plain-text scan.
  template <TCbyteRules::Syntax S>
  const unsigned char* closedArguments(const unsigned char* p, const unsigned char* end);
  bool closedCall(const TCdefEntry* entry, ClosedCount* count);
  void closedPrepend(const char* bytes, size_t n);
  template <TCbyteRules::Syntax S>
  bool expandClosed(int follow, ClosedCount* count, bool* lineFeeds);
  struct ClosedRead;
  template <TCbyteRules::Syntax S>
  JMOLD_STEP bool closedName(const unsigned char* q, int follow, ClosedCount* count, ClosedRead* r);
  template <TCbyteRules::Syntax S>
  bool emitClosedCall(const TCdefEntry* entry, const unsigned char* after);

  // What is reported to the observer (engine/TCconvert_watch.cpp). The facts of
  // the classic syntax are watched only while it is read.
  void observe(TCobserver::Fact fact, int line, std::string_view text = {}) const {
    if (watch_.observer) watch_.observer->observe(fact, src_.input()->name(), line, text);
  }
  bool watchesClassic() const { return watch_.observer && !src_.modern() && !watch_.inComment; }
  void watchDirective(const TCstring& word, bool atLineStart) const;
  void watchRedefinition(const TCstring& name, const TCstring& params, const TCstring& value, int line) const;
  void watchMarker(uint32_t marker, const TCstring& name, const TCstring& next) const;
  bool qualifiedAnnotation() const;
  void watchDollar(uint32_t n) const;
  struct CommentWatch {
    int opened;
    bool closeSeen;  // the first "*/" read, or nothing watched
  };
  // Called before the comment's tokens are read (watch_.inComment not set yet).
  CommentWatch watchComment() const { return {src_.lineNumber(), !watchesClassic()}; }
  void watchCommentLine(CommentWatch* w) const;
  void watchCommentToken(CommentWatch* w, Scan s, int line) const;
  // Holds the classic reading of one line of a literal (close, null when it
  // goes on) to the modern one; false once nothing more is to be watched.
  bool watchLiteralLine(const char16_t* p, const char16_t* end, const char16_t* close, uint32_t quote,
                        int opened);

  // The cursor first: the sink reads it.
  TCsourceCursor src_;
  TClineSink out_;
  TCdefTable* macros_;
  TCdefTable* enums_;
  TCrenameTable* funcRenames_;
  TCrenameTable* varRenames_;
  TCloader* loader_ = nullptr;
  int depth_ = 0;  // include nesting level of this context
  // What the inclusions of the whole run have cost; a nested context shares its
  // parent's.
  struct IncludeTotals {
    uint64_t inclusions = 0;
    uint64_t codes = 0;
  };
  IncludeTotals ownTotals_;
  IncludeTotals* totals_ = &ownTotals_;
  TCstring token_;
  // The condition word and the words saved by the open sections.
  struct Conditions {
    std::vector<uint32_t> stack;
    uint32_t word = CondActive;
  };
  Conditions cond_;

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
    std::u16string value;  // the codes of a value held as bytes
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
  // The observer, and a text block read classically: the line it opened on while
  // the literal its third quote opens is read (0: none).
  // Inside a comment (read token by token classically) nothing is code, so no
  // fact of a token is watched.
  struct Watch {
    TCobserver* observer = nullptr;
    int textBlockLine = 0;
    bool inComment = false;
  };
  Watch watch_;
};

#endif  // JMOLD_ENGINE_TCCONVERT_H
