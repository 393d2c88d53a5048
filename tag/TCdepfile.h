// tag/TCdepfile.h: the dependency file of one converted file in Make's syntax:
// the output depends on every file its tag file names, and each file but the
// input gets an empty rule of its own, so that a deleted header does not stop make.
// A names file's depfile gives every file one, sources included.
#ifndef JMOLD_TAG_TCDEPFILE_H
#define JMOLD_TAG_TCDEPFILE_H

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "text/TChash.h"

class TCtagReader;

class TCdepfile {
 public:
  // Takes each file the tag file names, once, in the order they first appear (so
  // the input file comes first). Returns 1, or 0 when a name holds a line break,
  // which Make cannot express (*broken then gets the line number in the tag file).
  int collect(const TCtagReader& tags, long* broken);
  const std::vector<std::string>& names() const { return names_; }
  // Adds a name after those held, unless it is held already. Returns 1, or 0 when
  // it holds a line break (nothing added then).
  int add(std::string_view name);

  // Which names get an empty rule: all but the input, the first, whose absence
  // must stop make; or every one, for a target made from a list of inputs that
  // make knows without the depfile (any of which may be removed).
  enum class EmptyRules { AfterFirst, Every };
  // Appends "TARGET: NAME...\n" and then "NAME:\n" for the names that rules says.
  // Returns 1, or 0 when the target holds a line break (nothing appended then).
  int render(std::string_view target, std::string* out,
             EmptyRules rules = EmptyRules::AfterFirst) const;
  // Appends name escaped for Make: blanks and "#" with a backslash (doubling the
  // backslashes just before them, and those at the end), "$" as "$$".
  static void appendEscaped(std::string_view name, std::string* out);
  static bool hasLineBreak(std::string_view name);

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string, TCbytesHash> added_;  // the names add() has taken
};

#endif  // JMOLD_TAG_TCDEPFILE_H
