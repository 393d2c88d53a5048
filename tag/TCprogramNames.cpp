// tag/TCprogramNames.cpp: gathering a program's names and assigning them.
#include "tag/TCprogramNames.h"

#include <algorithm>

#include "rename/TCmapFile.h"

void TCprogramNames::add(const TCrenameTable& functions, const TCrenameTable& variables) {
  functions_.add(functions);
  variables_.add(variables);
}

void TCprogramNames::Space::add(const TCrenameTable& table) {
  for (uint32_t i = 0; i < table.count(); ++i) {
    TCrenameEntry e = table.entry(i);
    uint32_t n = names.find(e.source);
    if (n == TCnameStore::kAbsent) {
      // Room first, so that running out of memory leaves no name without a count.
      if (uses.size() == uses.capacity()) uses.reserve(2 * uses.size() + 16);
      n = names.add(e.source, {});
      uses.push_back(0);
    }
    uses[n] += e.uses;
  }
  for (uint32_t i = 0; i < table.reservedCount(); ++i) {
    std::string_view name = table.reservedName(i);
    if (reserved.find(name) == TCnameStore::kAbsent) reserved.add(name, {});
  }
}

std::vector<TCrenameEntry> TCprogramNames::Space::assign(std::string* text) const {
  // In code order; then most uses first, the code order deciding between equal counts.
  std::vector<uint32_t> ordered = names.ordered(0);
  std::vector<uint32_t> byUses(ordered.size());
  for (uint32_t k = 0; k < byUses.size(); ++k) byUses[k] = k;
  std::stable_sort(byUses.begin(), byUses.end(),
                   [&](uint32_t a, uint32_t b) { return uses[ordered[a]] > uses[ordered[b]]; });
  // Each new name's place in *text, which is filled first so that no view moves.
  std::vector<uint64_t> where(ordered.size());
  text->clear();
  text->reserve(ordered.size() * TCrenameTable::kLongestName);
  uint32_t counter = 0;
  char name[TCrenameTable::kLongestName];
  for (uint32_t k : byUses) {
    // A generated name is plain ASCII, so its bytes are its key.
    size_t length;
    do {
      length = TCrenameTable::nameFor(counter++, name);
    } while (reserved.find({name, length}) != TCnameStore::kAbsent);
    where[k] = uint64_t(text->size()) << 8 | length;
    text->append(name, length);
  }
  std::vector<TCrenameEntry> entries(ordered.size());
  for (size_t k = 0; k < ordered.size(); ++k) {
    entries[k].source = names.key(ordered[k]);
    entries[k].newName = std::string_view(*text).substr(where[k] >> 8, where[k] & 0xFF);
    uint64_t u = uses[ordered[k]];
    entries[k].uses = u > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(u);
  }
  return entries;
}

std::string TCprogramNames::format() const {
  std::string functionNames, variableNames;
  TCmapFile::List functions = functions_.assign(&functionNames);
  TCmapFile::List variables = variables_.assign(&variableNames);
  std::string bytes;
  TCmapFile::format(functions, variables, &bytes);
  return bytes;
}
