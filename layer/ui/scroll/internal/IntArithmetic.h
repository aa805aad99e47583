#pragma once
// Integer steps on values that scripts may set to anything (a page or row number): additions wrap around at the
// int range, as the scripts' own integers do, instead of being undefined; products saturate.
#include <cstdint>
#include <limits>

namespace quarn::detail {

inline int wrapAdd(int a, int b) noexcept {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline int saturatingMultiply(int a, int b) noexcept {
    const std::int64_t p = std::int64_t(a) * std::int64_t(b);
    if (p > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (p < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(p);
}

}  // namespace quarn::detail
