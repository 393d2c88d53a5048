// rename/TCrenameTable.cpp: reserved set, rename map and name generator of one
// name space. Every lookup goes through a name store keyed by the name's key; the
// code order that entry(i) shows is built lazily.
#include "rename/TCrenameTable.h"

#include <algorithm>
#include <cstring>

namespace {

// First character of a generated name: index 0 underscore, 1-26 A-Z, 27-52 a-z.
const char kFirstAlphabet[] =
    "_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Further characters: index 0 underscore, 1-10 0-9, 11-36 a-z, 37-62 A-Z.
const char kNextAlphabet[] =
    "_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

static_assert(sizeof(kFirstAlphabet) - 1 == 53, "first alphabet has 53 characters");
static_assert(sizeof(kNextAlphabet) - 1 == 63, "second alphabet has 63 characters");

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
  // A keyword is plain ASCII, so its bytes are its key.
  for (const char* word : kKeywords) reserved_.add(word, {});
}

TCrenameTable::~TCrenameTable() = default;

void TCrenameTable::reserve(const TCstring* name) {
  if (name == nullptr || name->length() == 0) return;
  TCnameKey::encode(*name, &key_);
  if (reserved_.find(key_) == TCnameStore::kAbsent) reserved_.add(key_, {});
}

bool TCrenameTable::isReserved(const TCstring* name) const {
  if (name == nullptr) return false;
  TCnameKey::encode(*name, &key_);
  return reserved_.find(key_) != TCnameStore::kAbsent;
}

std::string_view TCrenameTable::rename(const TCstring* name) {
  if (name == nullptr || name->length() == 0) return {};
  TCnameKey::encode(*name, &key_);
  return renameKey(key_);
}

std::string_view TCrenameTable::renameKey(std::string_view source) {
  if (source.empty()) return {};
  uint32_t h = TCnameStore::hashOf(source);
  uint32_t found = renames_.find(source, h);
  if (found != TCnameStore::kAbsent) {
    renames_.use(found);
    return renames_.value(found);
  }
  if (fixedOnly_) {
    uint32_t pair = fixed_.find(source);
    if (pair == TCnameStore::kAbsent) return {};
    std::string_view fixed = fixed_.value(pair);
    if (reserved_.find(fixed) != TCnameStore::kAbsent) return {};
    return store(source, fixed, h);
  }
  // Draw candidates until one is not reserved; a discarded one uses up its value.
  // A generated name is plain ASCII, so its bytes are its key.
  char text[kLongestName];
  size_t length;
  do {
    length = nameFor(nameCounter_, text);
    ++nameCounter_;
  } while (reserved_.find({text, length}) != TCnameStore::kAbsent);
  return store(source, {text, length}, h);
}

std::string_view TCrenameTable::store(std::string_view source, std::string_view newName, uint32_t hash) {
  uint32_t n = renames_.add(source, newName, hash);
  renames_.use(n);
  return renames_.value(n);
}

bool TCrenameTable::fix(const TCstring* source, const TCstring* newName) {
  if (!source || !newName || source->length() == 0 || newName->length() == 0) return false;
  std::string sourceKey, nameKey;
  TCnameKey::encode(*source, &sourceKey);
  TCnameKey::encode(*newName, &nameKey);
  if (fixed_.find(sourceKey) != TCnameStore::kAbsent) return false;
  if (fixedNames_.find(nameKey) != TCnameStore::kAbsent) return false;
  // The name store keeps the number of its pair, so that a store that ran out of
  // memory halfway leaves no name leading to another pair.
  uint32_t pair = fixed_.add(sourceKey, nameKey);
  fixedNames_.add(nameKey, {reinterpret_cast<const char*>(&pair), sizeof pair});
  return true;
}

std::string_view TCrenameTable::fixedName(const TCstring* source) const {
  if (!source) return {};
  TCnameKey::encode(*source, &key_);
  uint32_t pair = fixed_.find(key_);
  return pair == TCnameStore::kAbsent ? std::string_view() : fixed_.value(pair);
}

bool TCrenameTable::isUsedFixedName(const TCstring* name) const {
  if (!name) return false;
  TCnameKey::encode(*name, &key_);
  uint32_t named = fixedNames_.find(key_);
  if (named == TCnameStore::kAbsent) return false;
  uint32_t pair;
  std::memcpy(&pair, fixedNames_.value(named).data(), sizeof pair);
  return renames_.find(fixed_.key(pair)) != TCnameStore::kAbsent;
}

TCrenameEntry TCrenameTable::entry(uint32_t i) const {
  if (i >= renames_.count()) return {};
  refreshOrder();
  uint32_t n = sorted_[i];
  return TCrenameEntry{renames_.key(n), renames_.value(n), renames_.uses(n)};
}

void TCrenameTable::refreshOrder() const {
  size_t total = renames_.count();
  if (sortedCount_ == total) return;
  std::vector<uint32_t> added = renames_.ordered(static_cast<uint32_t>(sortedCount_));
  size_t old = sorted_.size();
  if (old == 0) {
    sorted_ = std::move(added);
  } else {
    sorted_.insert(sorted_.end(), added.begin(), added.end());
  }
  auto before = [this](uint32_t a, uint32_t b) {
    return TCnameKey::compare(renames_.key(a), renames_.key(b)) > 0;
  };
  std::inplace_merge(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(old),
                     sorted_.end(), before);
  sortedCount_ = total;
}

size_t TCrenameTable::nameFor(uint32_t counter, char* out) {
  // All arithmetic unsigned 32-bit: n below 2^32 gives at most 1 + 5 characters.
  uint32_t n = counter <= 26 ? counter : counter + 26;
  size_t len = 0;
  out[len++] = kFirstAlphabet[n % 53];
  for (uint32_t q = n / 53; q != 0; q /= 63) out[len++] = kNextAlphabet[q % 63];
  return len;
}

void TCrenameTable::nameFor(uint32_t counter, TCstring* out) {
  char text[kLongestName];
  out->assign(text, nameFor(counter, text));
}
