// engine/TClineSink.h: where converted text goes. Text is appended to the pending
// output until a line feed ends it; each output line goes to the output text with
// one tag line naming the source file and the line number that the kind of its end
// decides (numberOf, the one place that decides it). Every writer of output of the
// conversion, the fast paths too, goes through here.
#ifndef JMOLD_ENGINE_TCLINESINK_H
#define JMOLD_ENGINE_TCLINESINK_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/TCsourceCursor.h"
#include "text/TCoutText.h"
#include "text/TCstring.h"

class TClineSink {
 public:
  // Where the number of a completed output line comes from.
  enum class Break {
    Marker,   // a new source line was taken: the line just finished
    End,      // the end of the input, or a line ended before the next is taken:
              // the line itself
    Literal,  // inside a literal continued over lines: the line just finished
    Text,     // read from the current line (replacement text): where the output
              // line began, so every line of a multi-line macro names its use
    Source,   // a source line inside a token (a text block): the number noted
  };

  // Writes to output and tag (borrowed); the line counter and the file name come
  // from src (borrowed).
  TClineSink(TCoutText* output, TCoutText* tag, const TCsourceCursor* src);
  ~TClineSink();
  TClineSink(const TClineSink&) = delete;
  TClineSink& operator=(const TClineSink&) = delete;

  TCoutText* output() const { return output_; }
  TCoutText* tag() const { return tag_; }

  // The number in the tag of a line ended by a break of this kind.
  int numberOf(Break kind) const {
    int counter = src_->lineNumber();
    return kind == Break::End ? counter : kind == Break::Text ? pendingLine_ : counter - 1;
  }
  // The kind of the line feeds inside an emitted token.
  static Break breakOf(const TCstring& token) {
    uint32_t first = token.at(0);
    return first == '"' || first == '\'' ? Break::Literal : Break::Text;
  }

  // Call before appending: remembers the line an output line begins on.
  void begin() {
    if (pending_.empty()) pendingLine_ = src_->lineNumber();
  }
  // Appends bytes that hold no line feed, after begin().
  void append(const char* bytes, size_t n) { pending_.append(bytes, n); }
  void append(const std::string& bytes) { pending_.append(bytes); }
  // begin() and append().
  void appendBytes(const char* bytes, size_t n) {
    begin();
    pending_.append(bytes, n);
  }
  // Appends the first n codes of text as bytes (no line feed among them).
  void appendCodes(const TCstring& text, uint32_t n);
  // The bytes pending, and giving back what was appended from a size on (a fast
  // path that gives up), with the line the pending output began on.
  size_t size() const { return pending_.size(); }
  int pendingLine() const { return pendingLine_; }
  void giveBack(size_t size, int pendingLine) {
    pending_.resize(size);
    pendingLine_ = pendingLine;
  }

  // Appends text and completes every line it ends, the line feeds of the kind
  // breakOf(text) gives.
  void emit(const TCstring& text);
  // emit() for text whose line feeds are of the kinds noted, in order.
  void emitNoted(const TCstring& text);
  void clearNoted() { noted_.clear(); }
  void note(Break kind) { noted_.push_back({kind, 0}); }
  // Notes the line feeds of a token read over `lines` source lines (a text
  // block, see TCsourceCursor::literalLines): its last `lines` line feeds end
  // those lines, each numbered as its own (the counter stands at the last); any
  // before them came from replacement text and carry the line it began on.
  void noteLines(const TCstring& token, int lines);
  // emit() of such a token.
  void emitLines(const TCstring& token, int lines) {
    clearNoted();
    noteLines(token, lines);
    emitNoted(token);
  }
  // Completes the lines ended by the line feeds appended from offset from on, all
  // of one kind.
  void completeLines(size_t from, Break kind) { completeLines(from, kind, nullptr); }
  // Ends the pending output as a line.
  void endLine(Break kind);
  // Writes n bytes as an output line of their own, numbered as the line being read
  // (its next line is not taken yet); the pending output is empty.
  void wholeLine(const char* bytes, size_t n) {
    output_->appendLine(bytes, n);
    appendTagLine(numberOf(Break::End));
    pendingLine_ = src_->lineNumber();
  }
  // Holds the lines completed from now on instead of writing them, for a reader
  // that reads ahead before it knows whether the text goes out at all (a modern
  // "enum", which may start a constant block). release() writes them as they
  // would have been written; dropHeld() forgets them and everything appended
  // since the pending output held size bytes (size() then) and began on
  // pendingLine (pendingLine() then).
  // The lines held go to texts of their own meanwhile, so that writing a line
  // costs what it always does.
  void hold();
  void release();
  void dropHeld(size_t size, int pendingLine);
  // The last line went out with the input's end already (a whole line at the end).
  void setEndWritten() { endWritten_ = true; }
  // Ends the last output line at the end of the input, unless it went out already.
  void end() {
    if (!endWritten_) endLine(Break::End);
  }

 private:
  // A line feed's kind, and its number when the kind is Source.
  struct Note {
    Break kind;
    int number;
  };
  void appendPending(const TCstring& text);
  void completeLines(size_t from, Break kind, const std::vector<Note>* kinds);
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

  TCoutText* output_;
  TCoutText* tag_;
  const TCsourceCursor* src_;
  std::string pending_;  // emitted text not yet ended by a line feed, as bytes
  // The last tag line: "name\t" (tagPrefixLength_ bytes, the front of every tag
  // line of this text), then ":n" unless n is 0; tagNumber_ is that n when it is
  // positive, else -1.
  std::string tagLine_;
  size_t tagPrefixLength_ = 0;
  int tagNumber_ = -1;
  int pendingLine_ = 0;  // the line counter when the pending output's first code came
  bool endWritten_ = false;
  std::vector<Note> noted_;
  // While lines are held: the texts they go to, and the sink's own.
  struct Held;
  std::unique_ptr<Held> held_;
};

#endif  // JMOLD_ENGINE_TCLINESINK_H
