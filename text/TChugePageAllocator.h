// text/TChugePageAllocator.h: the allocator that puts the slot arrays of a large
// definition table into huge pages (TChugePages), and every other array where new
// puts it.
#ifndef JMOLD_TEXT_TCHUGEPAGEALLOCATOR_H
#define JMOLD_TEXT_TCHUGEPAGEALLOCATOR_H

#include <cstddef>
#include <new>

#include "text/TChugePages.h"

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

#endif  // JMOLD_TEXT_TCHUGEPAGEALLOCATOR_H
