// tag/TCprogramNames.cpp: gathering a program's names and assigning them.
#include "tag/TCprogramNames.h"

#include <algorithm>
#include <numeric>

#include "rename/TCmapFile.h"

void TCprogramNames::add(const TCrenameTable& functions, const TCrenameTable& variables) {
  functions_.add(functions);
  variables_.add(variables);
}

void TCprogramNames::Space::add(const TCrenameTable& table) {
  for (uint32_t i = 0; i < table.count(); ++i) {
    TCrenameEntry e = table.entry(i);
    uses[std::string(e.source)] += e.uses;
  }
  for (uint32_t i = 0; i < table.reservedCount(); ++i) {
    reserved.insert(std::string(table.reservedName(i)));
  }
}

std::vector<TCrenameEntry> TCprogramNames::Space::assign(std::vector<std::string>* names) const {
  std::vector<TCrenameEntry> entries(uses.size());
  std::vector<uint64_t> counts(uses.size());
  size_t k = 0;
  for (const auto& [source, count] : uses) {
    entries[k].source = source;
    counts[k++] = count;
  }
  // Most uses first; the map's code order decides between equal counts.
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return counts[a] > counts[b]; });
  names->assign(entries.size(), std::string());
  uint32_t counter = 0;
  char text[TCrenameTable::kLongestName];
  for (size_t index : order) {
    // A generated name is plain ASCII, so its bytes are its key.
    std::string& name = (*names)[index];
    do {
      name.assign(text, TCrenameTable::nameFor(counter++, text));
    } while (reserved.count(name));
    entries[index].newName = name;
  }
  return entries;
}

std::string TCprogramNames::format() const {
  std::vector<std::string> functionNames, variableNames;
  TCmapFile::List functions = functions_.assign(&functionNames);
  TCmapFile::List variables = variables_.assign(&variableNames);
  std::string bytes;
  TCmapFile::format(functions, variables, &bytes);
  return bytes;
}
