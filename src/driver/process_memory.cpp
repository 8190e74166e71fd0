#include "driver/process_memory.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELVAN_SANITIZED_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TELVAN_SANITIZED_MEMORY 1
#endif

#if defined(__GLIBC__) && defined(__linux__) && !defined(TELVAN_SANITIZED_MEMORY)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#if __GLIBC_PREREQ(2, 33) && defined(MADV_HUGEPAGE)
#define TELVAN_SHORT_PROCESS_MEMORY 1
#endif
#endif

namespace telvan {

void prepareShortProcessMemory() {
#if defined(TELVAN_SHORT_PROCESS_MEMORY)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    // The heap grows by this much at a time: a one-case run fits in one step.
    constexpr int kHeapStep = 8 << 20;
    // Every block from the heap (a large one is otherwise mapped on its own,
    // in fresh pages, and unmapped at its free), and the heap never trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest the library takes
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, kHeapStep);
    // The free top of the heap: its last keepcost bytes.  A block from there
    // to the next 2 MB boundary, kept to the end of the process and never
    // touched (so never given memory), puts the blocks of the run past it,
    // in whole huge pages.
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t top = end - mallinfo2().keepcost;
    const std::uintptr_t boundary = (top + kHugePage - 1) & ~(kHugePage - 1);
    constexpr std::uintptr_t kHeaders = 64;  // of the gap's block and the top's
    void* const gap = boundary - top > kHeaders ? std::malloc(boundary - top - kHeaders) : nullptr;
    asm volatile("" : : "r"(gap) : "memory");  // the block is wanted for its place
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    if (last > boundary) madvise(reinterpret_cast<void*>(boundary), last - boundary, MADV_HUGEPAGE);
#endif
}

}  // namespace telvan
