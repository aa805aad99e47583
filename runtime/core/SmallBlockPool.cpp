#include "runtime/core/SmallBlockPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A pooled block is poisoned while it is free, so a routine frame used after its end is still reported.
#define QUARN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUARN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUARN_POISON(p, n) ((void)(p), (void)(n))
#define QUARN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace quarn::rt::detail {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 16;  // up to 1 KiB

struct FreeBlock {
    FreeBlock* next;
};

// A thread's free lists; a block freed on another thread than the one that took it simply joins that thread's
// list. The lists give their blocks back to the heap when the thread ends.
struct FreeLists {
    FreeBlock* heads[kClasses] = {};
    ~FreeLists() {
        for (std::size_t c = 0; c < kClasses; ++c) {
            FreeBlock*& head = heads[c];
            while (head) {
                QUARN_UNPOISON(head, (c + 1) * kGranule);
                FreeBlock* next = head->next;
                ::operator delete(static_cast<void*>(head));
                head = next;
            }
        }
    }
};

thread_local FreeLists tLists;

std::size_t classOf(std::size_t size) noexcept { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* allocateSmallBlock(std::size_t size) {
    const std::size_t c = classOf(size == 0 ? 1 : size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeBlock* block = tLists.heads[c]) {
        QUARN_UNPOISON(block, (c + 1) * kGranule);
        tLists.heads[c] = block->next;
        return block;
    }
    return ::operator new((c + 1) * kGranule);
}

void freeSmallBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = classOf(size == 0 ? 1 : size);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = tLists.heads[c];
    tLists.heads[c] = b;
    QUARN_POISON(b, (c + 1) * kGranule);
}

}  // namespace quarn::rt::detail
