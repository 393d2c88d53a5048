// bench/gen_collisions.cpp: names that all fall into one bucket of a hash table of
// N entries under the two fixed hashes the name tables used before they were
// keyed: FNV-1a over the 16-bit codes (definitions and enum constants) and
// std::hash of the codes (the rename tables). Made into sources, they were a hash
// flood (each lookup walked one chain of N names); with the per-process key they
// are ordinary names, and the scaling series built from them must stay linear.
//
//   gen_collisions fnv|std N      prints N distinct names, one a line
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

uint64_t fnv(std::u16string_view name) {
  uint64_t h = 1469598103934665603ull;
  for (char16_t c : name) h = (h ^ c) * 1099511628211ull;
  return h ^ (h >> 29);
}

uint64_t stdHash(std::u16string_view name) { return std::hash<std::u16string_view>()(name); }

// The bucket count the standard library's table has once it holds n entries.
size_t bucketsFor(size_t n) {
  std::unordered_map<uint64_t, int> table;
  for (size_t i = 0; i < n; ++i) table.emplace(i, 0);
  return table.bucket_count();
}

// Candidate names "n" and six base-36 digits, counted up like an odometer.
class Candidates {
 public:
  Candidates() : name_(u"n000000") {}
  const std::u16string& name() const { return name_; }
  void next() {
    for (size_t i = name_.size() - 1; i > 0; --i) {
      char16_t& c = name_[i];
      c = c == u'9' ? u'a' : static_cast<char16_t>(c + 1);
      if (c <= u'z') return;
      c = u'0';
    }
  }

 private:
  std::u16string name_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "fnv") != 0 && std::strcmp(argv[1], "std") != 0)) {
    std::fprintf(stderr, "usage: gen_collisions fnv|std N\n");
    return 2;
  }
  uint64_t (*hash)(std::u16string_view) = argv[1][0] == 'f' ? fnv : stdHash;
  long wanted = std::atol(argv[2]);
  size_t buckets = bucketsFor(static_cast<size_t>(wanted));
  Candidates names;
  size_t target = hash(names.name()) % buckets;
  long found = 0;
  for (; found < wanted; names.next()) {
    if (hash(names.name()) % buckets != target) continue;
    for (char16_t c : names.name()) std::putchar(static_cast<char>(c));
    std::putchar('\n');
    ++found;
  }
  return 0;
}
