#pragma once
// Counts operator new calls made anywhere in the process (the core library's included) while counting is on.
#include <cstddef>

namespace quarn::test {

void startCountingAllocations();
std::size_t stopCountingAllocations();

}  // namespace quarn::test
