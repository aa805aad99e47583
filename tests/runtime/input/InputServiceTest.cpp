/*
 * Injected events queue up until a frame begins; beginFrame() then applies them in order and the
 * queries answer from the result for the rest of that frame. Down and up marks, movement and
 * scroll last one frame, while held buttons and the position carry over. The fixture tests inject,
 * run a frame and query, in that order. The last engine test adds a service that reads early and a
 * component that reads during its update, to show that both see the same frame whoever calls
 * beginFrame() first.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "tests/runtime/input/InputTestSupport.h"

namespace quarn::rt {
namespace {

using test::InputTest;

TEST_F(InputTest, ButtonThatGoesDownAndUpInOneFrameReportsBothThatFrame) {
    input.injectMouseDown(0, {10, 20});
    input.injectMouseUp(0, {12, 20});
    frame();
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    // Down and up are marks of what happened during the frame, while held is the state after the
    // last event, so both marks can be set with the button free.
    EXPECT_FALSE(input.getMouseButton(0)) << "released by the end of the frame";
    EXPECT_EQ(input.mousePosition(), Vector2(12, 20));
    frame();
    EXPECT_FALSE(input.getMouseButtonDown(0));
    EXPECT_FALSE(input.getMouseButtonUp(0));
}

TEST_F(InputTest, ButtonStaysHeldAcrossFramesUntilReleased) {
    input.injectMouseDown(1, {100, 100});
    frame();
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_TRUE(input.getMouseButton(1));
    // The down mark is cleared by the next frame even when nothing is injected, while the held
    // state needs a release to change.
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_TRUE(input.getMouseButton(1)) << "frame " << i;
        EXPECT_FALSE(input.getMouseButtonDown(1)) << "went down only in the first frame";
        EXPECT_FALSE(input.getMouseButtonUp(1));
    }
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButton(2));
    input.injectMouseUp(1, {100, 100});
    frame();
    EXPECT_FALSE(input.getMouseButton(1));
    EXPECT_TRUE(input.getMouseButtonUp(1));
}

TEST_F(InputTest, FrameEventsReplayAPressAndReleaseAtTwoPointsInOrder) {
    input.injectMouseDown(0, {10, 10});
    input.injectMouseMove({40, 10});
    input.injectMouseUp(0, {40, 10});
    input.injectTouch(2, TouchPhase::Began, {5, 5});
    // A finger that begins and ends between two frames is spread over two, so that Began can be
    // seen as a phase. Mouse buttons need no such delay, since their two marks fit in one frame.
    input.injectTouch(2, TouchPhase::Ended, {5, 5});  // moves to the next frame
    frame();
    const std::vector<InputEvent>& events = input.frameEvents();
    // Five events were injected, but the touch end waits, so four are replayed.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::MouseDown);
    EXPECT_EQ(events[0].position(), Vector2(10, 10));
    EXPECT_EQ(events[1].type, InputEventType::MouseMove);
    EXPECT_EQ(events[2].type, InputEventType::MouseUp);
    EXPECT_EQ(events[2].position(), Vector2(40, 10));
    EXPECT_EQ(events[3].type, InputEventType::Touch);
    EXPECT_EQ(events[3].phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(input.frameEvents().size(), 1u);
    // The list is fetched again because it holds only the current frame's events; this frame has
    // the delayed end alone.
    EXPECT_EQ(input.frameEvents()[0].phase, TouchPhase::Ended);
    frame();
    EXPECT_TRUE(input.frameEvents().empty());
}

TEST_F(InputTest, DownUpDownInOneFrameEndsHeld) {
    input.injectMouseDown(2, {1, 1});
    input.injectMouseUp(2, {1, 1});
    input.injectMouseDown(2, {1, 1});
    frame();
    EXPECT_TRUE(input.getMouseButtonDown(2));
    EXPECT_TRUE(input.getMouseButtonUp(2));
    // The marks add up over the frame and the last event wins for held: down, up, down leaves the
    // button pressed.
    EXPECT_TRUE(input.getMouseButton(2));
}

TEST_F(InputTest, MouseMovesSumIntoTheFrameDeltaAndThePositionStays) {
    input.injectMouseMove({100, 100});
    // This frame uses up the jump from the origin to (100, 100), so the next delta starts from a
    // known point.
    frame();
    input.injectMouseMove({110, 100});
    input.injectMouseMove({130, 90});
    frame();
    EXPECT_EQ(input.mousePosition(), Vector2(130, 90));
    // The steps are (10, 0) and (20, -10), which sum to (30, -10).
    EXPECT_EQ(input.mouseDelta(), Vector2(30, -10));
    frame();
    EXPECT_EQ(input.mousePosition(), Vector2(130, 90));
    EXPECT_EQ(input.mouseDelta(), Vector2::zero());
}

TEST_F(InputTest, ScrollDeltaSumsWithinAFrameAndResetsNextFrame) {
    input.injectScroll({0, 1});
    input.injectScroll({0.5f, 2});
    frame();
    EXPECT_EQ(input.mouseScrollDelta(), Vector2(0.5f, 3));
    frame();
    EXPECT_EQ(input.mouseScrollDelta(), Vector2::zero());
}

TEST_F(InputTest, ViewportPositionDividesByTheScreenSizeFromTheSettings) {
    input.injectMouseMove({540, 480});
    frame();
    // 540 / 1080 = 0.5 and 480 / 1920 = 0.25.
    EXPECT_EQ(input.mouseViewportPosition(), Vector2(0.5f, 0.25f)) << "1080 x 1920, origin bottom-left";

    RuntimeSettings landscape;
    landscape.screenWidth = 1920;
    landscape.screenHeight = 1080;
    // The second engine has its own settings and input service, so the event goes to in, and
    // other.tick() rather than frame() has to deliver it. There x is 1920 / 1920 = 1.
    Engine other(landscape);
    InputService& in = other.service<InputService>();
    in.injectMouseMove({1920, 0});
    other.tick(0.016);
    EXPECT_EQ(in.mouseViewportPosition(), Vector2(1, 0)) << "bottom-right corner";
}

TEST_F(InputTest, MouseButtonOutsideZeroToTwoIsRefused) {
    for (int button : {-1, 3, 7}) {
        SCOPED_TRACE(button);
        // Asking about a bad button raises out_of_range, while injecting one raises
        // invalid_argument; callers that catch one will not catch the other.
        EXPECT_THROW(input.getMouseButton(button), std::out_of_range);
        EXPECT_THROW(input.getMouseButtonDown(button), std::out_of_range);
        EXPECT_THROW(input.getMouseButtonUp(button), std::out_of_range);
        EXPECT_THROW(input.injectMouseDown(button, {0, 0}), std::invalid_argument);
    }
}

TEST_F(InputTest, NonFinitePositionIsRefusedAndQueuesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    try {
        input.injectMouseDown(0, {nan, 5});
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("not a finite number"), std::string::npos) << e.what();
    }
    EXPECT_THROW(input.injectMouseMove({1, inf}), std::invalid_argument);
    EXPECT_THROW(input.injectScroll({inf, 0}), std::invalid_argument);
    // Running a frame would deliver anything that had been queued, so the untouched state below
    // shows that the refusals came before queuing.
    frame();
    EXPECT_FALSE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), Vector2::zero());
    EXPECT_EQ(input.mouseScrollDelta(), Vector2::zero());
}

// An Input-phase service created before the input service, like the UI event system: it must see this frame's
// input by calling beginFrame() itself, after which the input service's own call changes nothing.
class EarlyReader : public EngineService {
public:
    explicit EarlyReader(Engine& e) : engine(e) {}
    std::uint32_t phases() const override { return std::uint32_t(FramePhase::Input); }
    void runPhase(FramePhase) override {
        InputService& in = engine.service<InputService>();
        // This has to come before the query, because this service runs ahead of the input service
        // and would otherwise read last frame's state.
        in.beginFrame();
        sawDown.push_back(in.getMouseButtonDown(0));
        // Works once per request: clearing the flag keeps later frames from injecting another
        // release.
        if (injectDuringFrame) {
            in.injectMouseUp(0, {0, 0});
            injectDuringFrame = false;
        }
    }
    Engine& engine;
    std::vector<bool> sawDown;
    bool injectDuringFrame = false;
};

// Records what a component sees in its update, one entry per call, so a test can look at the
// newest frame with back().
class UpdatePoller : public Component {
    QUARN_OBJECT(UpdatePoller, Component)
public:
    std::vector<bool> sawDown, sawHeld;
    void onUpdate() override {
        InputService& in = Engine::current().service<InputService>();
        sawDown.push_back(in.getMouseButtonDown(0));
        sawHeld.push_back(in.getMouseButton(0));
    }
};

TEST(InputFrame, BeginFrameRunsOncePerFrameWhoeverCallsItFirst) {
    Engine engine;
    // Order matters: asking for the reader first creates it first, so it runs before the input
    // service in the Input phase.
    EarlyReader& reader = engine.service<EarlyReader>();
    InputService& input = engine.service<InputService>();
    auto* poller = SceneObject::create("poller")->addComponent<UpdatePoller>();
    engine.tick(0.016);  // the poller's first frame

    input.injectMouseDown(0, {5, 5});
    reader.injectDuringFrame = true;  // injected after this frame's beginFrame: belongs to the next frame
    engine.tick(0.016);
    // The state is stamped with the frame it belongs to; a matching stamp means that this frame's
    // input is already in place.
    EXPECT_EQ(input.stateFrame(), engine.clocks().frameCount());
    EXPECT_TRUE(reader.sawDown.back()) << "the early service saw this frame's input";
    EXPECT_TRUE(poller->sawDown.back()) << "the input service's own beginFrame did not reset the frame";
    EXPECT_TRUE(poller->sawHeld.back()) << "the release injected mid-frame waits for the next frame";
    input.beginFrame();  // a stray extra call in the same frame changes nothing either
    EXPECT_TRUE(input.getMouseButtonDown(0));

    // The release injected during the last tick is delivered now, so held turns false and the up
    // mark appears.
    engine.tick(0.016);
    EXPECT_FALSE(poller->sawHeld.back());
    EXPECT_TRUE(input.getMouseButtonUp(0));
}

TEST_F(InputTest, PrimaryPointerFollowsMouseButtonZero) {
    input.injectMouseDown(1, {3, 3});
    frame();
    EXPECT_FALSE(input.primaryPointerDown()) << "the right button is not the primary one";
    EXPECT_FALSE(input.primaryPointerHeld());
    input.injectMouseDown(0, {3, 3});
    frame();
    EXPECT_TRUE(input.primaryPointerDown());
    EXPECT_TRUE(input.primaryPointerHeld());
    // With no new event the press mark goes, but the primary pointer stays held because button 0
    // was not released.
    frame();
    EXPECT_FALSE(input.primaryPointerDown());
    EXPECT_TRUE(input.primaryPointerHeld());
}

}  // namespace
}  // namespace quarn::rt
