// Counts heap allocations in this test program, so that steady play can be checked to allocate nothing.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/input/InputScript.h"
#include "runtime/input/InputService.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::rt {
namespace {

// One busy frame of play: a two-finger gesture with a tap inside one frame, mouse clicks, scrolling and the
// gyroscope, so that every queue and the touch list see use.
void busyFrame(InputService& in, int i) {
    const float x = float(i % 100);
    switch (i % 4) {
        case 0:
            in.injectTouch(0, TouchPhase::Began, {x, 10});
            in.injectTouch(1, TouchPhase::Began, {x, 500});
            in.injectTouch(1, TouchPhase::Ended, {x, 500});  // waits for the next frame
            break;
        case 1: in.injectTouch(0, TouchPhase::Moved, {x + 5, 10}); break;
        case 2: in.injectTouch(0, TouchPhase::Ended, {x + 5, 12}); break;
        default: break;
    }
    in.injectMouseDown(1, {x, x});
    in.injectMouseUp(1, {x, x});
    in.injectScroll({0, 1});
    in.injectGyroAttitude({0, 0, x, 1});
    in.injectGyroRotationRate({x, 0, 0});
}

TEST(InputAllocations, SteadyPlayAllocatesNothing) {
    std::string script;
    for (int i = 0; i < 400; ++i) script += std::to_string(i * 0.01) + " move " + std::to_string(i) + " 5\n";
    Engine engine;
    InputService& input = engine.service<InputService>();
    input.scheduleScript(InputScript::parse(script));  // scheduling may allocate; delivery must not
    for (int i = 0; i < 40; ++i) {
        busyFrame(input, i);
        engine.tick(0.01);
    }
    ::quarn::test::startCountingAllocations();
    for (int i = 40; i < 240; ++i) {
        busyFrame(input, i);
        engine.tick(0.01);
        (void)input.touchCount();
    }
    const long allocations = long(::quarn::test::stopCountingAllocations());
    EXPECT_EQ(allocations, 0) << "allocations during 200 frames of steady input";
    EXPECT_LT(input.scheduledCount(), 400u) << "the scripted moves were being delivered meanwhile";
    EXPECT_GT(input.scheduledCount(), 0u);

    ::quarn::test::startCountingAllocations();
    int* volatile probed = new int(1);  // volatile: an optimiser may not drop this allocation
    delete probed;
    EXPECT_GT(long(::quarn::test::stopCountingAllocations()), 0) << "the counter sees this program's allocations";
}

}  // namespace
}  // namespace quarn::rt
