#pragma once
// Storage for C++ routine frames and their wrappers. Games start a routine per sound, popup or tap; taking their
// memory from per-thread free lists keeps those events from reaching the heap once a game has warmed up.
// Blocks are grouped in 64-byte size classes up to 1 KiB; larger ones go to the heap as usual.

#include <cstddef>

namespace quarn::rt::detail {

void* allocateRoutineBlock(std::size_t size);
void freeRoutineBlock(void* block, std::size_t size) noexcept;

}  // namespace quarn::rt::detail
