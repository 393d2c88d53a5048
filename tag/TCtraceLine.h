// tag/TCtraceLine.h: one line of compiler or runtime output as the trace filter
// reads it: where the build tool's tags end, and where a diagnostic's file and
// line, a "symbol:" line's name or a stack-trace frame's method and place stand.
#ifndef JMOLD_TAG_TCTRACELINE_H
#define JMOLD_TAG_TCTRACELINE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class TCtraceLine {
 public:
  // Where in a line a file and its line number stand.
  struct Place {
    size_t fileBegin = 0, fileEnd = 0;
    size_t numberBegin = 0, numberEnd = 0;
    long number = 0;
  };
  // A name in a "symbol:" line and the list it belongs to.
  struct Symbol {
    size_t begin = 0, end = 0;
    bool function = false;
  };
  // A stack-trace frame "at [module/]package.Class.method(File:N)".
  struct Frame {
    size_t classBegin = 0;  // after the class loader and module names
    size_t methodBegin = 0, methodEnd = 0;
    Place place;
  };

  // Valid UTF-8 is scanned byte by byte, as no ASCII byte occurs inside a UTF-8
  // character; anything else is taken as Shift-JIS, whose trail bytes include
  // ASCII letters and brackets, so a double-byte pair is stepped over whole (the
  // "A" of 0x83 0x41 never matches). text must outlive the object.
  explicit TCtraceLine(std::string_view text);

  std::string_view text() const { return text_; }
  bool utf8() const { return utf8_; }
  // The index after the character at i: a Shift-JIS pair is one character.
  size_t next(size_t i) const;
  // The first character at or after from that is one of chars, or the end.
  size_t find(std::string_view chars, size_t from) const;

  // Where the compiler's own text starts, after a build tool's tags.
  size_t body() const;
  // The parsers below read from index from on; each returns true and fills its
  // result for a line of its kind, and false otherwise.
  // A diagnostic's first line, javac's "FILE:N: " or Maven's "FILE:[N,COL]"
  // (*maven tells which).
  bool reference(size_t from, Place* place, bool* maven) const;
  // "symbol:   method NAME(...)" or "symbol:   variable NAME", in English or
  // Japanese.
  bool symbol(size_t from, Symbol* symbol) const;
  // "at package.Class.method(File:N)".
  bool frame(size_t from, Frame* frame) const;
  // javac's caret line: blanks and "^" only (after a build tool's tag).
  bool isCaret() const;

  // The package of the frame's class as a folder path ("app/game").
  std::string packagePath(const Frame& frame) const;
  // Begin and end of the generated name in a frame's method.
  std::pair<size_t, size_t> generatedName(const Frame& frame) const;

 private:
  std::string_view text_;
  bool utf8_;
};

#endif  // JMOLD_TAG_TCTRACELINE_H
