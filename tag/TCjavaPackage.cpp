// tag/TCjavaPackage.cpp: reads the package declaration at the head of a Java file,
// byte by byte as the file is read, so that only the head is ever read and held
// (a converted file of gigabytes, or a device that never ends, costs nothing).
#include "tag/TCjavaPackage.h"

#include "text/TCencoding.h"
#include "text/TCfile.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The longest name a class file can hold: a longer "package" names none.
const size_t kMaxName = 65535;

// The declaration as its bytes come: blanks and comments skipped before it and
// between the characters of its name; "package", as written, and a blank; then
// the name up to its ";" or the end of the file.
class PackageScan {
 public:
  // Takes the next byte; false once the package is known.
  bool take(char c) {
    switch (comment_) {
      case Comment::Line:
        if (c == '\n') comment_ = Comment::None;
        return true;
      case Comment::Block:
        if (c == '*') comment_ = Comment::Star;
        return true;
      case Comment::Star:
        comment_ = c == '/' ? Comment::None : c == '*' ? Comment::Star : Comment::Block;
        return true;
      case Comment::Slash:
        comment_ = c == '/' ? Comment::Line : c == '*' ? Comment::Block : Comment::None;
        if (comment_ != Comment::None) return true;
        if (!word('/')) return false;  // the slash began no comment
        break;
      case Comment::None:
        break;
    }
    if (phase_ != Phase::Keyword) {
      if (isBlank(c)) return true;
      if (c == '/') {
        comment_ = Comment::Slash;
        return true;
      }
    }
    return word(c);
  }
  // The end of the file: the package path ("" for none) and true, or false for a
  // name too long to be one.
  bool finish(std::string* package) {
    if (comment_ == Comment::Slash && phase_ == Phase::Name) word('/');
    *package = name_;
    return !tooLong_;
  }

 private:
  enum class Comment { None, Slash, Line, Block, Star };
  enum class Phase { Head, Keyword, Name };
  static constexpr const char kKeyword[] = "package";
  static constexpr size_t kKeywordSize = sizeof kKeyword - 1;

  // A byte outside blanks and comments, or the blank after the keyword.
  bool word(char c) {
    if (phase_ == Phase::Head) phase_ = Phase::Keyword;
    if (phase_ == Phase::Keyword) {
      if (matched_ == kKeywordSize) {
        phase_ = Phase::Name;
        return isBlank(c);  // "package" must be followed by a blank
      }
      return c == kKeyword[matched_++];
    }
    if (c == ';') return false;
    if (name_.size() == kMaxName) {
      tooLong_ = true;
      return false;
    }
    name_.push_back(c == '.' ? '/' : c);
    return true;
  }

  Comment comment_ = Comment::None;
  Phase phase_ = Phase::Head;
  size_t matched_ = 0;  // bytes of the keyword read
  bool tooLong_ = false;
  std::string name_;
};

// The package's name as read, in UTF-8.
std::string inUtf8(const std::string& name, const TCencoding& utf8) {
  if (TCencoding::isUtf8(name)) return name;
  std::string converted;
  utf8.append(name, &converted);  // a Java file jmold wrote is Shift-JIS
  return converted;
}

}  // namespace

int TCjavaPackage::read(const std::string& path, const TCencoding& utf8, std::string* package) {
  TCfile file;
  if (!file.open(path.c_str(), TCfile::Read)) return 0;
  PackageScan scan;
  char buffer[4096];
  for (bool more = true; more;) {
    long n = file.read(buffer, sizeof buffer);
    if (n < 0) return 0;
    if (n == 0) break;
    for (long i = 0; more && i < n; ++i) more = scan.take(buffer[i]);
  }
  std::string name;
  if (!scan.finish(&name)) return 0;
  *package = inUtf8(name, utf8);
  return 1;
}

std::string TCjavaPackage::of(std::string_view text, const TCencoding& utf8) {
  PackageScan scan;
  for (char c : text) {
    if (!scan.take(c)) break;
  }
  std::string name;
  scan.finish(&name);
  return inUtf8(name, utf8);
}
