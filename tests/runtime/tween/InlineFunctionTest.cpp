#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "runtime/tween/InlineFunction.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::rt {
namespace {

// Captures well beyond the inline buffer, and a shared count of the copies alive.
struct Big {
    std::array<double, 12> payload{};
    std::shared_ptr<int> alive;
    int operator()(int x) const { return x + static_cast<int>(payload[11]); }
};

TEST(InlineFunction, LargeCallablesLiveOutOfLineAndAreDestroyedOnce) {
    auto alive = std::make_shared<int>(0);
    {
        Big big;
        big.payload[11] = 5;
        big.alive = alive;
        InlineFunction<int(int)> f(big);
        EXPECT_EQ(alive.use_count(), 3) << "the test's copy, big and the stored one";
        InlineFunction<int(int)> g(std::move(f));
        EXPECT_FALSE(static_cast<bool>(f));
        EXPECT_EQ(g(2), 7);
        EXPECT_EQ(alive.use_count(), 3) << "moving the wrapper moves the pointer, not the callable";
        g = nullptr;
        EXPECT_EQ(alive.use_count(), 2);
    }
    EXPECT_EQ(alive.use_count(), 1);
}

// A tween's completion callback made per play (captures too large to sit inline) reaches the heap only while
// the pool warms up.
TEST(InlineFunction, MakingLargeCallablesAgainAfterWarmUpAllocatesNothing) {
    std::vector<InlineFunction<int(int)>> held;
    held.reserve(16);
    auto round = [&] {
        for (int i = 0; i < 16; ++i) held.emplace_back(Big{});
        held.clear();
    };
    round();
    quarn::test::startCountingAllocations();
    round();
    EXPECT_EQ(quarn::test::stopCountingAllocations(), 0u);
}

}  // namespace
}  // namespace quarn::rt
