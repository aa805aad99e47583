#pragma once
// The growth direction of a recycling grid: Horizontal lists fill columns and grow to the right, Vertical lists
// fill rows and grow downwards. Stored as int; scripts convert with ScrollDirection.IntToEnum.

namespace quarn {

enum class ScrollDirection : int { Horizontal = 0, Vertical = 1 };

}  // namespace quarn
