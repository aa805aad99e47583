/*
 * Routes the replaced operator new forms through one malloc helper, which adds to a shared atomic
 * count while a flag is set. Tests bracket the code they measure with a start and a stop call.
 * Frees go straight to free and leave the count alone.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_count{0};

void* allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhausted memory here, so an empty request
    // asks for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

// Replacing the global operators here also replaces them for the dynamically loaded core library.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace quarn::test {

void startCountingAllocations() {
    // Zeroed before the flag goes up, so an allocation counted right after the start is not wiped.
    g_count.store(0);
    g_counting.store(true);
}

std::size_t stopCountingAllocations() {
    g_counting.store(false);
    return g_count.load();
}

}  // namespace quarn::test
