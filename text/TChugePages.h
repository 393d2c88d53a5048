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

#endif  // JMOLD_TEXT_TCHUGEPAGES_H
