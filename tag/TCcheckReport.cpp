// tag/TCcheckReport.cpp: the facts of a conversion as warnings.
#include "tag/TCcheckReport.h"

#include <algorithm>
#include <cstring>

#include "tag/TCsourceEncoding.h"
#include "text/TCfile.h"

namespace {

// The words of C directives that are wrong wherever a "#" puts them; any other
// word is taken for a directive only at the start of a line.
const char* const kCWords[] = {"if", "elif", "undef", "error", "warning", "line", "import"};

bool isCWord(std::string_view word) {
  for (const char* w : kCWords) {
    if (word == w) return true;
  }
  return false;
}

const char kModernComment[] = "; -j ends a comment at the first */";

}  // namespace

// Works as a stack: FileBegins pushes a file, FileEnds pops it, and the facts in between go to the
// file on top. Cases that deal with a fact completely return; those that break reach the warn() at
// the end, worded by messageOf().
void TCcheckReport::observe(Fact fact, const char* file, int line, std::string_view text) {
  if (fact == Fact::FileBegins) {
    begin(file);
    return;
  }
  // A fact that arrives with no file open is dropped, since back() needs an element.
  if (files_.empty()) return;
  File& f = files_.back();
  switch (fact) {
    case Fact::FileEnds:
      // end() removes the element f refers to, so f must not be used after this call.
      end();
      return;
    case Fact::DirectiveAtLineStart:
    case Fact::DirectiveInLine:
      directive(fact, line, text);
      return;
    case Fact::SectionOpened:
      // Kept with the line that opened it, because end() warns at that line if no #endif comes.
      f.sections.push_back({line, "#" + std::string(text)});
      return;
    case Fact::SectionElse:
      // The section stays on the stack after its #else; #endif is what removes it.
      if (f.sections.empty()) warn(line, "#else without an #ifdef or #ifndef before it");
      return;
    case Fact::SectionEnded:
      if (f.sections.empty()) {
        warn(line, "#endif without an #ifdef or #ifndef before it");
      } else {
        f.sections.pop_back();
      }
      return;
    case Fact::TextBlock:
      if (f.textBlockWarned) return;
      f.textBlockWarned = true;
      break;
    default:
      break;
  }
  warn(line, messageOf(fact, text));
}

std::string TCcheckReport::messageOf(Fact fact, std::string_view text) {
  std::string t(text);
  switch (fact) {
    case Fact::CommentOpenAtEnd:
      return "this comment is not closed before the end of the file";
    case Fact::LiteralOpenAtEnd:
      return "this literal is not closed before the end of the file";
    case Fact::Redefined:
      return "macro " + t + " is defined again with another value, with no #undefine since it was defined";
    case Fact::AnnotationMarker:
      return t + " is read as a rename marker and a name, which is replaced by a generated name; "
                 "-j keeps annotations";
    case Fact::JavaEnum:
      return "enum " + t + " is read as a block of constants: it and the text up to the next ';' "
                           "become numbers and leave the output; -j keeps Java enums";
    case Fact::QuoteInComment:
      return std::string("a quote inside this comment opens a literal that holds its */, so the comment "
                         "goes on past it") + kModernComment;
    case Fact::LineCommentInComment:
      return std::string("// inside this comment hides the */ after it on the line, so the comment goes "
                         "on past it") + kModernComment;
    case Fact::NestedComment:
      return std::string("/* inside this comment opens a nested comment, which needs a */ of its own") +
             kModernComment;
    case Fact::DollarInName:
      return "the $ in " + t + " marks the name after it for renaming; -j keeps a $ inside a name";
    case Fact::BackslashLiteral:
      return "this literal ends in \\\\ before its quote, which then counts as escaped, so the literal "
             "goes on past it; -j ends it there";
    case Fact::TextBlock:
      return "this text block is read as ordinary literals, and what stands between their quotes as "
             "code; -j reads text blocks";
    default:
      // A fact with no wording of its own is reported with its text as the message.
      return t;
  }
}

void TCcheckReport::directive(Fact fact, int line, std::string_view word) {
  bool cWord = isCWord(word);
  // In the middle of a line "#error" goes on to a warning, while a word outside kCWords, such as
  // "#foo", is passed over as plain text.
  if (!cWord && fact != Fact::DirectiveAtLineStart) return;
  std::string w(word);
  if (w == "if" || w == "elif") {
    warn(line, "#" + w + " is not a jmold directive: it is ignored and the rest of its line is read as "
                         "text (jmold has #ifdef, #ifndef and #else)");
  } else if (w == "undef") {
    warn(line, "#undef is not a jmold directive: the token after it is dropped and the rest of its "
               "line is read as text (did you mean #undefine?)");
  } else {
    warn(line, "#" + w + " is not a jmold directive: the token after it is dropped and the rest of its "
                         "line is read as text");
  }
}

// Each file's bytes are checked once, when it is first converted.
void TCcheckReport::begin(const char* file) {
  // Pushed before the encoding check, because warn() writes to the last file, and pushed even for
  // a name seen before, because end() pops one entry per file.
  files_.push_back(File{file, {}, {}, false});
  // insert() reports false for a name already in the set, so a header converted again for another
  // source is not read again here.
  if (!encodingChecked_.insert(file).second) return;
  std::string bytes;
  long line = 0;
  std::string what;
  // A regular file only: the conversion reads the others itself, and they may
  // never end (/dev/zero) or give their bytes to one reader alone (a FIFO).
  if (TCfile::readRegular(file, &bytes) && TCsourceEncoding::problem(bytes, &line, &what)) {
    warn(static_cast<int>(line), what);
  }
}

// The sections still open are warned of.
void TCcheckReport::end() {
  // Moved out before the pop destroys it. The file that included this one is then last again and
  // receives the facts that follow.
  File f = std::move(files_.back());
  files_.pop_back();
  for (const Warning& s : f.sections) {
    f.warnings.push_back({s.line, s.message + " is not closed before the end of the file"});
  }
  std::stable_sort(f.warnings.begin(), f.warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  for (const Warning& w : f.warnings) {
    std::string text = f.name + ":" + std::to_string(w.line) + ": warning: " + w.message + "\n";
    // Compares the whole text, name and line included, with all lines given so far, so a repeat is
    // neither printed nor counted in given_.
    if (!givenLines_.insert(text).second) continue;
    lines_ += text;
    ++given_;
  }
}

std::string TCcheckReport::takeLines() {
  std::string lines;
  // Empties lines_ for the next source but leaves givenLines_ and given_ alone, so repeats stay
  // suppressed and any() still answers for the whole run.
  lines.swap(lines_);
  return lines;
}
