// engine/TCobserver.h: what a conversion tells whoever checks its source (jmold-tag
// check) about text that converts other than its writer likely meant. The engine
// only reports the facts, through this interface, and prints nothing for them;
// a conversion with an observer reads every token one by one (no fast paths), so
// that each fact is met by the one reader.
#ifndef JMOLD_ENGINE_TCOBSERVER_H
#define JMOLD_ENGINE_TCOBSERVER_H

#include <string_view>

class TCobserver {
 public:
  enum class Fact {
    FileBegins,            // a file's conversion starts (line 0)
    FileEnds,              // and ends, at its last line
    DirectiveAtLineStart,  // "#" and a word of no directive, the first on its line (text: the word)
    DirectiveInLine,       // the same after other text on the line
    SectionOpened,         // #ifdef or #ifndef (text: "ifdef NAME" or "ifndef NAME")
    SectionElse,           // #else
    SectionEnded,          // #endif
    CommentOpenAtEnd,      // a block comment that the end of the file ends (line: where it opened)
    LiteralOpenAtEnd,      // a literal that the end of the file ends (line: where it opened)
    Redefined,             // #define of a macro that has another parameter list or value (text: its name)
    // Read in the classic syntax only: what the modern one (-j) reads otherwise.
    AnnotationMarker,      // "@" before a name that looks like an annotation (text: "@Name")
    JavaEnum,              // "enum" before a name: a constant block (text: the name)
    QuoteInComment,        // a quote inside a block comment opens a literal that holds its "*/"
    LineCommentInComment,  // "//" inside a block comment hides its "*/"
    NestedComment,         // "/*" inside a block comment opens a nested one
    DollarInName,          // a "$" right after a name character marks a name (text: "my$count")
    BackslashLiteral,      // a literal that "\\" before its quote keeps open (line: where it opened)
    TextBlock,             // three quotes that read as literals otherwise than as a text block
  };

  virtual ~TCobserver();
  // file is the name the conversion gives the file (valid for the call only);
  // text as each fact says, else empty.
  virtual void observe(Fact fact, const char* file, int line, std::string_view text) = 0;
};

#endif  // JMOLD_ENGINE_TCOBSERVER_H
