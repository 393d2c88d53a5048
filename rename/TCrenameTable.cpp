// rename/TCrenameTable.cpp: reserved set, rename map and name generator of one
// name space. Lookups go through hash tables keyed by views into the strings the
// table owns; the code order that entry(i) shows is built lazily.
#include "rename/TCrenameTable.h"

#include <algorithm>

namespace {

// First character of a generated name: index 0 underscore, 1-26 A-Z, 27-52 a-z.
const char kFirstAlphabet[] =
    "_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Further characters: index 0 underscore, 1-10 0-9, 11-36 a-z, 37-62 A-Z.
const char kNextAlphabet[] =
    "_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

static_assert(sizeof(kFirstAlphabet) - 1 == 53, "first alphabet has 53 characters");
static_assert(sizeof(kNextAlphabet) - 1 == 63, "second alphabet has 63 characters");

// TCstring::compare order: +1 when a orders first.
bool ordersBefore(const TCrenameEntry* a, const TCrenameEntry* b) {
  return a->source.compare(b->source) > 0;
}

}  // namespace

const char* const TCrenameTable::kKeywords[48] = {
    "abstract",   "boolean",   "break",      "byte",         "case",      "catch",
    "char",       "class",     "const",      "continue",     "default",   "do",
    "double",     "else",      "extends",    "final",        "finally",   "float",
    "for",        "goto",      "if",         "implements",   "import",    "instanceof",
    "int",        "interface", "long",       "native",       "new",       "package",
    "private",    "protected", "public",     "return",       "short",     "static",
    "strictfp",   "super",     "switch",     "synchronized", "this",      "throw",
    "throws",     "transient", "try",        "void",         "volatile",  "while",
};

TCrenameTable::TCrenameTable() {
  for (const char* word : kKeywords) {
    TCstring name(word);
    reserve(&name);
  }
}

TCrenameTable::~TCrenameTable() = default;

void TCrenameTable::reserve(const TCstring* name) {
  if (name == nullptr || name->length() == 0) return;
  if (isReserved(name)) return;
  auto copy = std::make_unique<TCstring>(*name);
  reserved_.insert(copy->view());
  reservedNames_.push_back(std::move(copy));
}

const TCstring* TCrenameTable::rename(const TCstring* name) {
  if (name == nullptr || name->length() == 0) return nullptr;
  if (TCrenameEntry* found = renames_.find(name->view())) {
    ++found->uses;
    return &found->newName;
  }
  TCstring newName;
  if (fixedOnly_) {
    const TCstring* fixed = fixedName(name);
    if (fixed == nullptr || isReserved(fixed)) return nullptr;
    newName.assign(fixed);
  } else {
    // Draw candidates until one is not reserved; a discarded one uses up its value.
    do {
      nameFor(nameCounter_, &newName);
      ++nameCounter_;
    } while (isReserved(&newName));
  }
  return &store(name, std::move(newName))->newName;
}

TCrenameEntry* TCrenameTable::store(const TCstring* name, TCstring&& newName) {
  TCrenameEntry& entry = entries_.emplace_back();
  try {
    entry.source.assign(name);
    entry.newName = std::move(newName);
    entry.uses = 1;
    renames_.insert(&entry);
  } catch (...) {
    entries_.pop_back();  // out of memory: the index holds no half-made entry
    throw;
  }
  return &entry;
}

bool TCrenameTable::fix(const TCstring* source, const TCstring* newName) {
  if (!source || !newName || source->length() == 0 || newName->length() == 0) return false;
  if (fixed_.count(source->view()) || fixedByName_.count(newName->view())) return false;
  auto pair = std::make_unique<TCrenameEntry>();
  pair->source.assign(source);
  pair->newName.assign(newName);
  // Owned first: should a map insertion run out of memory, no key views a freed pair.
  const TCrenameEntry* stored = pair.get();
  fixedPairs_.push_back(std::move(pair));
  fixed_.emplace(stored->source.view(), stored);
  fixedByName_.emplace(stored->newName.view(), stored);
  return true;
}

const TCstring* TCrenameTable::fixedName(const TCstring* source) const {
  if (!source) return nullptr;
  auto found = fixed_.find(source->view());
  return found == fixed_.end() ? nullptr : &found->second->newName;
}

bool TCrenameTable::isUsedFixedName(const TCstring* name) const {
  if (!name) return false;
  auto found = fixedByName_.find(name->view());
  return found != fixedByName_.end() && renames_.find(found->second->source.view()) != nullptr;
}

const TCrenameEntry* TCrenameTable::entry(uint32_t i) const {
  if (i >= entries_.size()) return nullptr;
  refreshOrder();
  return sorted_[i];
}

void TCrenameTable::refreshOrder() const {
  size_t total = entries_.size();
  if (sortedCount_ == total) return;
  size_t old = sorted_.size();
  sorted_.reserve(total);
  for (size_t k = sortedCount_; k < total; ++k) sorted_.push_back(&entries_[k]);
  std::sort(sorted_.begin() + static_cast<std::ptrdiff_t>(old), sorted_.end(), ordersBefore);
  std::inplace_merge(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(old),
                     sorted_.end(), ordersBefore);
  sortedCount_ = total;
}

void TCrenameTable::nameFor(uint32_t counter, TCstring* out) {
  // All arithmetic unsigned 32-bit: n below 2^32 gives at most 1 + 5 characters.
  uint32_t n = counter <= 26 ? counter : counter + 26;
  char text[8];
  size_t len = 0;
  text[len++] = kFirstAlphabet[n % 53];
  for (uint32_t q = n / 53; q != 0; q /= 63) text[len++] = kNextAlphabet[q % 63];
  out->assign(text, len);
}
