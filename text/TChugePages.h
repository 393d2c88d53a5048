// text/TChugePages.h: memory for the arrays of a large table, asked of the system
// in huge pages. A table of a million definitions touches some sixty MiB, its
// slots at random places, and with small pages most of its look-ups and first
// writes pay a miss of the address translation and a page fault for every 4 KiB.
#ifndef JMOLD_TEXT_TCHUGEPAGES_H
#define JMOLD_TEXT_TCHUGEPAGES_H

#include <cstddef>
#include <new>

class TChugePages {
 public:
  // The size of a huge page, and the unit of every allocation here.
  static constexpr size_t kBytes = size_t(2) << 20;

  // n bytes (a multiple of kBytes), aligned to kBytes, which the system is asked
  // to back by huge pages (a hint: where it gives none, they are small pages).
  // Throws std::bad_alloc, as new does, when there is no memory. Give it back by
  // release().
  static void* allocate(size_t n);
  static void release(void* p);
};

// A std::allocator for the vectors of a large table: arrays of a multiple of
// TChugePages::kBytes up to kMaxBytes come from TChugePages, the rest from new.
// Past kMaxBytes the kernel's work of finding and clearing huge pages grew faster
// than the misses they save: ten million definitions (arrays of 128 and 256 MiB)
// took 0.4 s less user time but 0.4 s more system time.
template <typename T>
struct TChugePageAllocator {
  using value_type = T;
  static constexpr size_t kMaxBytes = size_t(64) << 20;
  TChugePageAllocator() = default;
  template <typename U>
  TChugePageAllocator(const TChugePageAllocator<U>&) {}
  static bool huge(size_t n) {
    size_t bytes = n * sizeof(T);
    return bytes >= TChugePages::kBytes && bytes <= kMaxBytes && bytes % TChugePages::kBytes == 0;
  }
  T* allocate(size_t n) {
    if (huge(n)) return static_cast<T*>(TChugePages::allocate(n * sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (huge(n)) {
      TChugePages::release(p);
    } else {
      ::operator delete(p);
    }
  }
  template <typename U>
  bool operator==(const TChugePageAllocator<U>&) const { return true; }
};

#endif  // JMOLD_TEXT_TCHUGEPAGES_H
