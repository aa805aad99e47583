/*
 * Touch events are injected per finger id, taken in by the next tick and then read back in two
 * forms: a list of touches with phase, movement and tap count, and a primary pointer that can also
 * drive mouse button 0. The list keeps a lifted finger for the frame in which it ends and drops it
 * one tick later, so many tests tick once more just to see it go. A finger shows one phase per
 * frame; where events for it would hide a beginning or an end, the later ones wait for the next
 * frame. Events that do not fit a finger's state are logged, while bad arguments throw at once.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "runtime/core/Log.h"
#include "runtime/input/InputService.h"
#include "tests/runtime/input/InputTestSupport.h"

namespace quarn::rt {
namespace {

using test::InputTest;

TEST_F(InputTest, FirstTouchMovesThePrimaryPointerAndPressesButtonZero) {
    input.injectTouch(0, TouchPhase::Began, {100, 200});
    frame();
    EXPECT_EQ(input.mousePosition(), Vector2(100, 200));
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_TRUE(input.primaryPointerDown());
    EXPECT_EQ(input.primaryFingerId(), 0);

    input.injectTouch(0, TouchPhase::Moved, {150, 210});
    frame();
    EXPECT_EQ(input.mousePosition(), Vector2(150, 210));
    // The delta is the pointer's movement since the frame before: 150 - 100 and 210 - 200.
    EXPECT_EQ(input.mouseDelta(), Vector2(50, 10));
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButtonDown(0));

    // The ending event has a position of its own, so the pointer still moves to x = 160 in the
    // same frame that releases the button.
    input.injectTouch(0, TouchPhase::Ended, {160, 210});
    frame();
    EXPECT_EQ(input.mousePosition(), Vector2(160, 210));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_FALSE(input.primaryPointerHeld());
    // -1 means that no finger is primary, which is why finger id 0 is a valid answer above.
    EXPECT_EQ(input.primaryFingerId(), -1);
}

// Pointer state and button state are separate: switching the simulation off silences button 0, but
// the position and the primaryPointer queries still follow the touch.
TEST_F(InputTest, WithoutMouseSimulationATouchMovesThePointerButPressesNoButton) {
    input.setSimulateMouseWithTouches(false);
    input.injectTouch(3, TouchPhase::Began, {40, 50});
    frame();
    EXPECT_EQ(input.mousePosition(), Vector2(40, 50));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.primaryPointerDown()) << "the primary touch went down";
    EXPECT_TRUE(input.primaryPointerHeld());
    input.injectTouch(3, TouchPhase::Ended, {40, 50});
    frame();
    EXPECT_FALSE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.primaryPointerHeld());
}

TEST_F(InputTest, TouchGoesThroughBeganMovedStationaryEnded) {
    const double dt = 0.02;
    input.injectTouch(7, TouchPhase::Began, {10, 10});
    frame(dt);
    ASSERT_EQ(input.touchCount(), 1);
    // t is a copy of the touch, so it has to be fetched again after each tick to see the new
    // state.
    Touch t = input.getTouch(0);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(10, 10));
    EXPECT_EQ(t.deltaPosition, Vector2::zero());
    EXPECT_EQ(t.deltaTime, 0.0f);
    EXPECT_EQ(t.tapCount, 1);

    input.injectTouch(7, TouchPhase::Moved, {25, 10});
    // Only the last position is kept, but the movement is summed: (25 - 10) + (40 - 25) = 30
    // across and 12 - 10 = 2 up.
    input.injectTouch(7, TouchPhase::Moved, {40, 12});
    frame(dt);
    t = input.getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(40, 12));
    EXPECT_EQ(t.deltaPosition, Vector2(30, 2)) << "both moves of the frame add up";
    EXPECT_NEAR(t.deltaTime, dt, 1e-6);

    frame(dt);
    t = input.getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Stationary) << "no event this frame";
    EXPECT_EQ(t.deltaPosition, Vector2::zero());
    // A stationary event gives the same result as no event, and it does not count as a change when
    // deltaTime is measured below.
    input.injectTouch(7, TouchPhase::Stationary, {40, 12});
    frame(dt);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary) << "an explicit stationary at the same point";

    input.injectTouch(7, TouchPhase::Ended, {45, 12});
    frame(dt);
    ASSERT_EQ(input.touchCount(), 1) << "a touch is still listed in the frame it ends";
    t = input.getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.deltaPosition, Vector2(5, 0));
    // The last change was the move in the second frame. Two stationary frames and this one follow,
    // so deltaTime is 3 * 0.02 = 0.06 s.
    EXPECT_NEAR(t.deltaTime, 3 * dt, 1e-6) << "real time since the touch last changed";

    frame(dt);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(TouchPhaseNames, EveryPhaseHasItsName) {
    const std::pair<TouchPhase, const char*> names[] = {{TouchPhase::Began, "Began"},
                                                        {TouchPhase::Moved, "Moved"},
                                                        {TouchPhase::Stationary, "Stationary"},
                                                        {TouchPhase::Ended, "Ended"},
                                                        {TouchPhase::Canceled, "Canceled"}};
    for (auto& [phase, name] : names) EXPECT_STREQ(touchPhaseName(phase), name);
}

// A canceled touch takes the same path as an ended one: listed for one more frame with its own
// phase, button 0 released, then removed. Code that waits only for Ended would miss it.
TEST_F(InputTest, CanceledTouchEndsAndReleasesTheSimulatedButton) {
    input.injectTouch(0, TouchPhase::Began, {1, 1});
    frame();
    input.injectTouch(0, TouchPhase::Canceled, {1, 1});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(input.getMouseButtonUp(0));
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

// If all three events were applied in one frame, the touch would be over before anyone saw it
// begin. The move is merged into the first frame, giving (104, 100), and the end is held back for
// the second, so button down and button up also fall in different frames.
TEST_F(InputTest, TouchWithinOneFrameIsBeganThenEndedInTheNextFrame) {
    input.injectTouch(0, TouchPhase::Began, {100, 100});
    input.injectTouch(0, TouchPhase::Moved, {104, 100});
    input.injectTouch(0, TouchPhase::Ended, {104, 100});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).position, Vector2(104, 100)) << "where the finger is at the end of the frame";
    EXPECT_TRUE(input.getMouseButtonDown(0));
    // Nothing is injected here; the tick delivers the end that was held back.
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.getMouseButtonUp(0));
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, FingerThatLiftsAndTouchesAgainInOneFrameBeginsInTheNextFrame) {
    input.injectTouch(0, TouchPhase::Began, {100, 100});
    frame();
    input.injectTouch(0, TouchPhase::Ended, {100, 100});
    // The id can show only one touch per frame, so this new beginning waits until the end has been
    // seen.
    input.injectTouch(0, TouchPhase::Began, {102, 101});
    input.injectMouseMove({500, 500});  // other input of the frame is not held back
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.mousePosition(), Vector2(500, 500));
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    // The second touch lands only (2, 1) away from the first and one frame after it, so it counts
    // as the next tap of a series.
    EXPECT_EQ(input.getTouch(0).tapCount, 2) << "a quick second tap close by";
    EXPECT_EQ(input.mousePosition(), Vector2(102, 101));
}

// The index in the list follows the order of beginning, not the finger id: fingers 4, 1 and 9 sit
// at 0, 1 and 2. When a finger leaves, those after it move down, so code that follows a finger
// over several frames must go by fingerId.
TEST_F(InputTest, SeveralFingersAreCountedInTheOrderTheyBegan) {
    input.injectTouch(4, TouchPhase::Began, {100, 100});
    frame();
    input.injectTouch(1, TouchPhase::Began, {500, 900});
    input.injectTouch(9, TouchPhase::Began, {800, 300});
    frame();
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.getTouch(0).fingerId, 4);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    EXPECT_EQ(input.getTouch(2).fingerId, 9);
    EXPECT_EQ(input.getTouch(2).phase, TouchPhase::Began);
    EXPECT_EQ(input.mousePosition(), Vector2(100, 100)) << "only the first touch moves the pointer";

    input.injectTouch(1, TouchPhase::Moved, {520, 900});
    frame();
    EXPECT_EQ(input.mousePosition(), Vector2(100, 100));
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Moved);

    // Finger 4 is still counted in this frame. After the next tick it is gone and finger 1 has
    // moved from index 1 to index 0.
    input.injectTouch(4, TouchPhase::Ended, {100, 100});
    frame();
    EXPECT_EQ(input.touchCount(), 3);
    EXPECT_TRUE(input.getMouseButtonUp(0)) << "the primary touch lifted";
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 1);
    EXPECT_FALSE(input.primaryPointerHeld()) << "a touch that was not primary does not become primary";

    // Fingers 1 and 9 are still down, but they began while finger 4 was primary and stay secondary
    // until they lift.
    input.injectTouch(2, TouchPhase::Began, {50, 60});
    frame();
    EXPECT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.primaryFingerId(), 2) << "a touch that begins while none is primary becomes primary";
    EXPECT_EQ(input.mousePosition(), Vector2(50, 60));
    EXPECT_TRUE(input.getMouseButtonDown(0));
}

// The second finger stays ignored even after the first has lifted: its move and its end bring no
// touch into the list. Only a new beginning after that end makes it count.
TEST_F(InputTest, WithMultiTouchOffASecondFingerIsIgnoredUntilItLifts) {
    input.setMultiTouchEnabled(false);
    // Opened before the first injection, so the final count of warnings covers the whole sequence.
    LogCapture log;
    input.injectTouch(0, TouchPhase::Began, {10, 10});
    frame();
    input.injectTouch(1, TouchPhase::Began, {20, 20});
    frame();
    EXPECT_EQ(input.touchCount(), 1);
    input.injectTouch(1, TouchPhase::Moved, {25, 20});
    input.injectTouch(0, TouchPhase::Ended, {10, 10});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    input.injectTouch(1, TouchPhase::Ended, {25, 20});
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    input.injectTouch(1, TouchPhase::Began, {30, 30});
    frame();
    ASSERT_EQ(input.touchCount(), 1) << "the finger may touch again once it has lifted";
    EXPECT_EQ(input.getTouch(0).fingerId, 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "an ignored finger's events are not faults";
}

TEST_F(InputTest, TapCountGrowsForQuickTapsCloseTogether) {
    struct Case {
        const char* what;
        double pause;  // real seconds between the end of the first tap and the next touch
        Vector2 second;
        int tapCount;
    };
    // Each failing case breaks just one condition: the far tap is as quick as the good one but 200
    // units away instead of 5, and the late tap is at the very same point but waits 0.8 s.
    const Case cases[] = {
        {"quick and close", 0.1, {105, 100}, 2},
        {"too far", 0.1, {300, 100}, 1},
        {"too late", 0.8, {100, 100}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case hides the fixture's one, so taps of one case cannot add to
        // the count of the next.
        Engine engine;
        InputService& in = engine.service<InputService>();
        in.injectTouch(0, TouchPhase::Began, {100, 100});
        engine.tick(0.02);
        in.injectTouch(0, TouchPhase::Ended, {100, 100});
        // The lift gets a tick of its own before the pause, so that the pause is counted from the
        // end of the first tap.
        engine.tick(0.02);
        engine.tick(c.pause);
        in.injectTouch(0, TouchPhase::Began, c.second);
        engine.tick(0.02);
        ASSERT_EQ(in.touchCount(), 1);
        EXPECT_EQ(in.getTouch(0).tapCount, c.tapCount);
    }
}

// Moves and ends of a finger that is not down are dropped. A second beginning of a finger that is
// down is not: it is taken as a move to the new position, here (9, 1), with a warning.
TEST_F(InputTest, TouchThatDoesNotFitTheFingerIsDroppedWithAWarning) {
    LogCapture log;
    input.injectTouch(5, TouchPhase::Moved, {1, 1});
    input.injectTouch(6, TouchPhase::Ended, {1, 1});
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(log.contains("finger 5 moved but is not down"));
    EXPECT_TRUE(log.contains("finger 6 lifted but is not down"));

    input.injectTouch(5, TouchPhase::Began, {1, 1});
    frame();
    input.injectTouch(5, TouchPhase::Began, {9, 1});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).position, Vector2(9, 1));
    EXPECT_TRUE(log.contains("finger 5 began while already down"));
}

// Valid indices run from 0 to touchCount() - 1, so with one touch both 1 and -1 throw. The message
// gives the current count.
TEST_F(InputTest, TouchIndexOutsideTheFrameIsRefused) {
    input.injectTouch(0, TouchPhase::Began, {1, 1});
    frame();
    EXPECT_NO_THROW(input.getTouch(0));
    try {
        input.getTouch(1);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("there are 1 touches"), std::string::npos) << e.what();
    }
    EXPECT_THROW(input.getTouch(-1), std::out_of_range);
    EXPECT_THROW(input.injectTouch(-2, TouchPhase::Began, {0, 0}), std::invalid_argument);
}

// An injected touch is refused in the call itself. A scheduled one is accepted, because scheduleAt
// does not throw here, and is dropped with a log message once the frame comes to deliver it.
TEST_F(InputTest, DeviceWithoutTouchRefusesInjectedTouchesAndDropsScheduledOnes) {
    input.setTouchSupported(false);
    EXPECT_FALSE(input.touchSupported());
    EXPECT_THROW(input.injectTouch(0, TouchPhase::Began, {1, 1}), std::invalid_argument);
    input.scheduleAt(0, InputEvent::touch(0, TouchPhase::Began, {1, 1}));
    LogCapture log;
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(log.contains("no touch input"));
}

}  // namespace
}  // namespace quarn::rt
