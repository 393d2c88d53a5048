// text/TCdefTable.cpp: the definition table. Lookups hash the name; the documented
// order (TCstring::compare) is produced when a listing asks for it.
#include "text/TCdefTable.h"

#include <algorithm>

TCdefTable::~TCdefTable() = default;

const TCdefEntry* TCdefTable::lookup(const TCstring* name) const {
  if (!name || name->length() == 0 || entries_.empty()) return nullptr;
  uint32_t bit = filterBit(name->view());
  if (!(filter_[bit >> 6] >> (bit & 63) & 1)) return nullptr;
  auto it = entries_.find(name->view());
  return it == entries_.end() ? nullptr : it->second;
}

int TCdefTable::add(const TCstring* name, const TCstring* params, const TCstring* value) {
  if (!name || name->length() == 0) return 0;
  TCdefEntry* entry;
  auto it = entries_.find(name->view());
  if (it != entries_.end()) {
    entry = it->second;
  } else {
    if (free_.empty()) {
      entry = &store_.emplace_back();
    } else {
      entry = free_.back();
      free_.pop_back();
    }
    entry->name.assign(name);
    entries_.emplace(entry->name.view(), entry);
    uint32_t bit = filterBit(entry->name.view());
    filter_[bit >> 6] |= uint64_t(1) << (bit & 63);
  }
  // Copy through temporaries: params or value may be this entry's own strings.
  TCstring newParams, newValue;
  newParams.assign(params);
  newValue.assign(value);
  entry->params = std::move(newParams);
  entry->value = std::move(newValue);
  return 1;
}

void TCdefTable::remove(const TCstring* name) {
  if (!name || name->length() == 0) return;
  auto it = entries_.find(name->view());
  if (it == entries_.end()) return;
  TCdefEntry* entry = it->second;
  entries_.erase(it);
  entry->name.clear();
  entry->params.clear();
  entry->value.clear();
  free_.push_back(entry);
}

const TCstring* TCdefTable::findValue(const TCstring* name) const {
  const TCdefEntry* entry = lookup(name);
  return entry ? &entry->value : nullptr;
}

int TCdefTable::find(const TCstring* name, const TCstring** params,
                     const TCstring** value) const {
  const TCdefEntry* entry = lookup(name);
  if (!entry) return 0;
  if (params) *params = &entry->params;
  if (value) *value = &entry->value;
  return 1;
}

bool TCdefTable::containsAscii(const char* name, size_t n) const {
  if (n == 0 || entries_.empty()) return false;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(name);
  uint32_t bit = (static_cast<uint32_t>(n) * 31 + b[0] * 7 + b[n - 1]) & 4095;
  if (!(filter_[bit >> 6] >> (bit & 63) & 1)) return false;
  char16_t codes[64];
  if (n > 64) {
    TCstring wide;
    for (size_t i = 0; i < n; ++i) wide.append(b[i]);
    return entries_.count(wide.view()) != 0;
  }
  for (size_t i = 0; i < n; ++i) codes[i] = b[i];
  return entries_.count(std::u16string_view(codes, n)) != 0;
}

void TCdefTable::clear() {
  entries_.clear();
  free_.clear();
  store_.clear();
  for (uint64_t& word : filter_) word = 0;
}

std::vector<const TCdefEntry*> TCdefTable::sorted() const {
  std::vector<const TCdefEntry*> out;
  out.reserve(entries_.size());
  for (const auto& kv : entries_) out.push_back(kv.second);
  std::sort(out.begin(), out.end(), [](const TCdefEntry* a, const TCdefEntry* b) {
    return a->name.compare(b->name) > 0;
  });
  return out;
}
