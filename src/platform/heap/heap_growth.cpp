#include "platform/heap/heap_growth.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mp {

void growHeapInLargeSteps() {
#if defined(__GLIBC__)
  // glibc grows the heap of a thread other than the first one page per
  // request, each an mprotect and a TLB flush on every core the process runs
  // on: the threads reading the stored lists at start-up spent a quarter of
  // their time there. Pages are still touched only when used.
  mallopt(M_TOP_PAD, 16 << 20);
  // Setting the pad stops the size from which a block gets a mapping of its
  // own from sliding up from 128 KiB; this is the most it would slide to, so
  // large buffers (a backup, a file read) are reused instead of mapped and
  // faulted in afresh each time.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace mp
