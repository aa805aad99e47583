#pragma once
// Storage for the small objects that game events create and drop again: C++ routine frames and their wrappers,
// callbacks too large to be stored inline. Games start a routine per sound, popup or tap; taking their memory
// from per-thread free lists keeps those events from reaching the heap once a game has warmed up. Blocks are
// grouped in 64-byte size classes up to 1 KiB (aligned like operator new's); larger ones go to the heap as usual.

#include <cstddef>

namespace quarn::rt::detail {

void* allocateSmallBlock(std::size_t size);
void freeSmallBlock(void* block, std::size_t size) noexcept;

}  // namespace quarn::rt::detail
