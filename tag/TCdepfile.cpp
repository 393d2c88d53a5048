// tag/TCdepfile.cpp: collects the names of a tag file and writes them as Make
// rules, with the quoting GNU make (and Ninja's depfile reader) undo.
#include "tag/TCdepfile.h"

#include <unordered_set>

#include "tag/TCtagReader.h"
#include "text/TChash.h"

namespace {

// Make reads 2N backslashes before a blank or "#" as N backslashes ending the name
// (or the text), and 2N + 1 as N backslashes and a quoted blank or "#"; elsewhere
// backslashes are plain.
void appendBackslashes(size_t count, bool doubled, std::string* out) {
  out->append(doubled ? 2 * count : count, '\\');
}

}  // namespace

int TCdepfile::collect(const TCtagReader& tags, long* broken) {
  names_.clear();
  added_.clear();
  std::unordered_set<std::string_view, TCbytesHash> seen;
  TCtagReader::Entry entry;
  size_t at = 0;
  for (long k = 1; tags.next(&at, &entry); ++k) {
    // A line without a tab is what is left of a name that a line break cut.
    if (!entry.hasTab || hasLineBreak(entry.name)) {
      *broken = k;
      names_.clear();
      return 0;
    }
    if (entry.name.empty() || !seen.insert(entry.name).second) continue;
    names_.emplace_back(entry.name);
  }
  return 1;
}

int TCdepfile::add(std::string_view name) {
  if (hasLineBreak(name)) return 0;
  if (added_.emplace(name).second) names_.emplace_back(name);
  return 1;
}

int TCdepfile::render(std::string_view target, std::string* out, EmptyRules rules) const {
  if (hasLineBreak(target)) return 0;
  appendEscaped(target, out);
  out->push_back(':');
  for (const std::string& name : names_) {
    out->push_back(' ');
    appendEscaped(name, out);
  }
  out->push_back('\n');
  for (size_t i = rules == EmptyRules::Every ? 0 : 1; i < names_.size(); ++i) {
    appendEscaped(names_[i], out);
    out->append(":\n");
  }
  return 1;
}

void TCdepfile::appendEscaped(std::string_view name, std::string* out) {
  size_t backslashes = 0;  // the run of backslashes not yet written
  for (char c : name) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    bool quoted = c == ' ' || c == '\t' || c == '#';
    appendBackslashes(backslashes, quoted, out);
    backslashes = 0;
    if (quoted) out->push_back('\\');
    if (c == '$') out->push_back('$');
    out->push_back(c);
  }
  appendBackslashes(backslashes, true, out);
}

bool TCdepfile::hasLineBreak(std::string_view name) {
  return name.find_first_of("\r\n") != std::string_view::npos;
}
