// tag/TCprogramNames.cpp: gathering a program's names and assigning them.
#include "tag/TCprogramNames.h"

#include <algorithm>
#include <numeric>

#include "rename/TCmapFile.h"

namespace {

std::u16string keyOf(const TCstring& s) { return std::u16string(s.view()); }

}  // namespace

void TCprogramNames::add(const TCrenameTable& functions, const TCrenameTable& variables) {
  functions_.add(functions);
  variables_.add(variables);
}

void TCprogramNames::Space::add(const TCrenameTable& table) {
  for (uint32_t i = 0; i < table.count(); ++i) {
    const TCrenameEntry* e = table.entry(i);
    uses[keyOf(e->source)] += e->uses;
  }
  for (uint32_t i = 0; i < table.reservedCount(); ++i) reserved.insert(keyOf(*table.reservedName(i)));
}

std::vector<TCrenameEntry> TCprogramNames::Space::assign() const {
  std::vector<TCrenameEntry> entries(uses.size());
  std::vector<uint64_t> counts(uses.size());
  size_t k = 0;
  for (const auto& [source, count] : uses) {
    for (char16_t c : source) entries[k].source.append(uint32_t(c));
    counts[k++] = count;
  }
  // Most uses first; the map's code order decides between equal counts.
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return counts[a] > counts[b]; });
  uint32_t counter = 0;
  for (size_t index : order) {
    TCstring& name = entries[index].newName;
    do {
      TCrenameTable::nameFor(counter++, &name);
    } while (reserved.count(keyOf(name)));
  }
  return entries;
}

std::string TCprogramNames::format() const {
  std::vector<TCrenameEntry> functions = functions_.assign();
  std::vector<TCrenameEntry> variables = variables_.assign();
  TCmapFile::List f, v;
  for (const TCrenameEntry& e : functions) f.push_back(&e);
  for (const TCrenameEntry& e : variables) v.push_back(&e);
  std::string bytes;
  TCmapFile::format(f, v, &bytes);
  return bytes;
}
