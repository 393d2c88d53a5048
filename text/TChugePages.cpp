// text/TChugePages.cpp: huge pages by alignment and a hint. The memory comes from
// the C library, so the sanitizers see it as any other.
#include "text/TChugePages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void* TChugePages::allocate(size_t n) {
  void* p = nullptr;
  if (posix_memalign(&p, kBytes, n) != 0) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Before the first write, so that the pages are huge from the start; a system
  // that keeps huge pages off ignores it.
  madvise(p, n, MADV_HUGEPAGE);
#endif
  return p;
}

void TChugePages::release(void* p) { std::free(p); }
