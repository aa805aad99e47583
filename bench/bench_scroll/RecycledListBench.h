#pragma once
// The variable-height recycled list scrolling: 100,000 entries against 1,000 per frame, and its allocations.

namespace quarn::bench {

// Prints the recycled list's GOAL lines; `quick` runs fewer rounds.
void recycledListGoals(bool quick);

}  // namespace quarn::bench
