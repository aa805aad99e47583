// The press-and-drag components driven by injected pointer input through the event system: taps, a long press
// that drags across two elements, drift with and without the limit, the last entered element's name and the
// screen proportion of the pointer on a 1080 x 1920 screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "UiInputTestSupport.h"
#include "layer/ui/input/HomeLongClickEvent.h"
#include "layer/ui/input/LongClickDragAndPointerUpEvent.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::test {
namespace {

// Inside A, which spans x 400 to 600. kOverB is inside B, x 700 to 900, at the same height, so a
// drag from one to the other crosses an empty gap of 100 pixels.
const rt::Vector2 kOverA{500, 300};
const rt::Vector2 kOverB{800, 300};

// The two components behind one surface, so that the shared behaviour runs as one table.
struct DragMember {
    const char* name;
    bool cancelsOnDrift;
};

// Runs each TEST_P once per component. SetUp fills exactly one of drag and home, and the other
// stays null, which is how the tests tell which one they hold. Both variants record under the same
// three names, so the expected lists need no branch.
class DragMemberTest : public UiInputTest, public ::testing::WithParamInterface<DragMember> {
protected:
    // The base SetUp creates the canvas that the images are parented to, so it has to run first.
    void SetUp() override {
        UiInputTest::SetUp();
        pressed = &makeImage("item", canvas(), 100, 200, 200, 200);
        makeImage("A", canvas(), 400, 200, 200, 200);
        makeImage("B", canvas(), 700, 200, 200, 200);
        if (GetParam().cancelsOnDrift) {
            drag = pressed->addComponent<LongClickDragAndPointerUpEvent>();
            listen(drag->onLongClick, "longClick");
            listen(drag->onEnter, "enter");
            listen(drag->onRelease, "pointerUp");
        } else {
            home = pressed->addComponent<HomeLongClickEvent>();
            listen(home->onLongClick, "longClick");
            listen(home->onEnter, "enter");
            listen(home->onRelease, "pointerUp");
        }
        frame();
    }
    std::string enterName() const { return drag ? drag->pointerEnterName() : home->pointerEnterName(); }

    rt::SceneObject* pressed = nullptr;
    LongClickDragAndPointerUpEvent* drag = nullptr;
    HomeLongClickEvent* home = nullptr;
};

TEST_P(DragMemberTest, ATapReleasedAfterThreeTenthsFiresNothing) {
    press(kPressPoint);
    releaseAt(0.3, kPressPoint);
    frames(60);
    EXPECT_TRUE(fired.empty()) << fired.size();
}

TEST_P(DragMemberTest, AHoldThatDragsAcrossTwoElementsReportsTheLongPressEachElementAndTheRelease) {
    press(kPressPoint);
    EXPECT_EQ(enterName(), "") << "nothing entered yet";
    holdUntil(1.0);
    ASSERT_EQ(firedNames(), std::vector<std::string>{"longClick"});
    // The long press must come after 0.6 seconds but no more than one frame late. At 60 fps a
    // frame lasts about 0.0167 seconds, so the accepted window ends near 0.6167, and kTimeSlack
    // absorbs the rounding of summed steps.
    EXPECT_GT(fired[0].held, 0.6);
    EXPECT_LE(fired[0].held, 0.6 + kFrame + kTimeSlack);

    move(kOverA);
    move(kOverA + rt::Vector2(20, 5));  // still over A: not a new element
    EXPECT_EQ(enterName(), "A");
    move(kOverB);
    EXPECT_EQ(enterName(), "B");
    release(kOverB);
    // Three moves give two enter events, because the second one, to (520, 305), stays within A.
    // Releasing over B adds pointerUp but no further enter, and the name of the last element is
    // kept afterwards.
    EXPECT_EQ(firedNames(), (std::vector<std::string>{"longClick", "enter", "enter", "pointerUp"}));
    EXPECT_EQ(enterName(), "B");
}

// Calls the handler directly with a hand-made event. A press sent through the event system leaves
// the name empty, as the drag test above checks, so pointerPress has to be filled in here to reach
// the case where the pressed object becomes the entered one.
TEST_P(DragMemberTest, APressDownThatReportsAPressedObjectMakesItTheEnteredElement) {
    move(kPressPoint);
    rt::PointerEvent e;
    e.position = kPressPoint;
    e.pointerPress = pressed;
    if (drag) {
        drag->onPointerDown(e);
    } else {
        home->onPointerDown(e);
    }
    EXPECT_EQ(enterName(), "item");
}

// GoogleTest finds this overload by argument-dependent lookup and prints the component's name for
// a failing parameter instead of its raw bytes.
void PrintTo(const DragMember& m, std::ostream* os) { *os << m.name; }

// The last argument builds the test name suffix, which must be unique and made of letters, digits
// or underscores. Class names meet that.
INSTANTIATE_TEST_SUITE_P(Members, DragMemberTest,
                         ::testing::Values(DragMember{"LongClickDragAndPointerUpEvent", true},
                                           DragMember{"HomeLongClickEvent", false}),
                         [](const ::testing::TestParamInfo<DragMember>& info) { return std::string(info.param.name); });

class PressAndDragTest : public UiInputTest {};

TEST_F(PressAndDragTest, DriftBeyondTenPixelsCancelsTheLongPressButTheLateReleaseStillReports) {
    auto* c = makeImage("item", canvas(), 100, 200, 200, 200).addComponent<LongClickDragAndPointerUpEvent>();
    listen(c->onLongClick, "longClick");
    listen(c->onRelease, "pointerUp");
    frame();
    press(kPressPoint);
    // The pointer goes from (200, 300) to (215, 300), still on the item, so the distance alone
    // cancels the long press and not leaving the element.
    moveAt(0.3, kPressPoint + rt::Vector2(15, 0));
    releaseAt(1.0, kPressPoint + rt::Vector2(15, 0));
    ASSERT_EQ(firedNames(), std::vector<std::string>{"pointerUp"});
    EXPECT_NEAR(fired[0].held, 1.0, 1e-6);
}

// Pins the limit as inclusive: a drift of 10 pixels still counts as holding still, while the 15 of
// the test above does not.
TEST_F(PressAndDragTest, DriftOfExactlyTenPixelsKeepsTheLongPress) {
    auto* c = makeImage("item", canvas(), 100, 200, 200, 200).addComponent<LongClickDragAndPointerUpEvent>();
    listen(c->onLongClick, "longClick");
    frame();
    press(kPressPoint);
    moveAt(0.3, kPressPoint + rt::Vector2(0, 10));
    holdUntil(1.0);
    EXPECT_EQ(count("longClick"), 1);
}

TEST_F(PressAndDragTest, TheHomeComponentIgnoresDrift) {
    auto* c = makeImage("item", canvas(), 100, 200, 200, 200).addComponent<HomeLongClickEvent>();
    listen(c->onLongClick, "longClick");
    frame();
    press(kPressPoint);
    // This ends at (400, 300), outside the item, whose right edge is at x 300. The long press has
    // to survive both the distance and leaving the element.
    moveAt(0.3, kPressPoint + rt::Vector2(200, 0));
    holdUntil(1.0);
    ASSERT_EQ(firedNames(), std::vector<std::string>{"longClick"});
    EXPECT_GT(fired[0].held, 0.6);
    EXPECT_LE(fired[0].held, 0.6 + kFrame + kTimeSlack);
}

TEST_F(PressAndDragTest, ViewportProportionsOnAPortraitPhoneScreen) {
    ASSERT_EQ(engine.settings().screenWidth, 1080);
    ASSERT_EQ(engine.settings().screenHeight, 1920);
    rt::SceneObject& board = makeImage("board", canvas(), 0, 0, 1080, 1920);
    auto* home = board.addComponent<HomeLongClickEvent>();
    // Both components sit on one object, so a single press and move reach both and their answers
    // can be compared directly.
    auto* drag = board.addComponent<LongClickDragAndPointerUpEvent>();
    frame();

    press({540, 480});
    // 540 / 1080 is 0.5 and 480 / 1920 is 0.25. The points are picked so that the quotients are
    // exact in binary, which lets the vectors be compared for equality.
    EXPECT_EQ(home->clickViewportPos(), rt::Vector2(0.5f, 0.25f));
    EXPECT_EQ(drag->clickViewportPos(), rt::Vector2(0.5f, 0.25f));
    move({270, 960});
    EXPECT_EQ(home->clickViewportPos(), rt::Vector2(0.5f, 0.25f)) << "where the press went down";
    EXPECT_EQ(drag->clickViewportPos(), rt::Vector2(0.25f, 0.5f)) << "where the pointer is now";
    release({270, 960});
}

TEST_F(PressAndDragTest, PausedGameTimeDoesNotStopTheLongPress) {
    auto* c = makeImage("item", canvas(), 100, 200, 200, 200).addComponent<LongClickDragAndPointerUpEvent>();
    listen(c->onLongClick, "longClick");
    frame();
    // holdUntil measures on the real-time clock, which keeps running at time scale 0. On a clock
    // that stopped with the game its loop would not end.
    engine.clocks().setTimeScale(0);
    press(kPressPoint);
    holdUntil(1.0);
    EXPECT_EQ(count("longClick"), 1);
}

}  // namespace
}  // namespace quarn::test
