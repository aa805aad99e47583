// The simple relays driven through the event system: down/up/click and enter/exit relays, the mask button's
// inside and outside releases, the scale button's press-exit-enter-release sequence, the tutorial mask with
// stacked and wrongly parented targets, and ClickPoint following the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiInputTestSupport.h"
#include "layer/ui/input/ClickPoint.h"
#include "layer/ui/input/GuidePostEvent.h"
#include "layer/ui/input/MaskButton.h"
#include "layer/ui/input/PointerDownUpEvent.h"
#include "layer/ui/input/PointerEnterExitEvent.h"
#include "layer/ui/input/ScaleButton.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/math/Vector3.h"
#include "runtime/tween/TweenService.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::test {
namespace {

// Counts the clicks an element receives, from the event system or passed on by the tutorial mask.
class ClickCounter : public rt::Component, public rt::PointerClickHandler {
    QUARN_OBJECT(ClickCounter, rt::Component)
public:
    int clicks = 0;
    // Leaves the event unread, so a click counts the same however it arrived.
    void onPointerClick(rt::PointerEvent&) override { ++clicks; }
};

class PointerRelayTest : public UiInputTest {};

TEST_F(PointerRelayTest, DownUpRelayFiresEachHandlerAndNoClickForAReleaseElsewhere) {
    auto* relay = makeImage("relay", canvas(), 100, 100, 200, 200).addComponent<PointerDownUpEvent>();
    listen(relay->onPress, "down");
    listen(relay->onRelease, "up");
    listen(relay->onClick, "click");
    frame();

    press({150, 150});
    release({150, 150});
    // The order matters as well as the set: the click comes after the up, so a click listener may
    // count on the up handler having run.
    EXPECT_EQ(firedNames(), (std::vector<std::string>{"down", "up", "click"}));

    fired.clear();
    press({150, 150});
    // The element spans 100 to 300 on both axes, so the release lands well outside. The up still
    // goes to the element that took the press; the click does not follow.
    move({600, 600});
    release({600, 600});
    EXPECT_EQ(firedNames(), (std::vector<std::string>{"down", "up"}));
}

TEST_F(PointerRelayTest, EnterExitRelayFollowsTheHover) {
    auto* relay = makeImage("relay", canvas(), 100, 100, 200, 200).addComponent<PointerEnterExitEvent>();
    listen(relay->onEnter, "enter");
    listen(relay->onExit, "exit");
    frame();
    // Starts from a point known to be outside, so the next move is a real entry. The move to (160,
    // 160) stays inside and must not report a second enter.
    move({10, 10});
    move({150, 150});
    move({160, 160});
    move({500, 500});
    EXPECT_EQ(firedNames(), (std::vector<std::string>{"enter", "exit"}));
}

class MaskButtonTest : public UiInputTest {
protected:
    void SetUp() override {
        UiInputTest::SetUp();
        button = makeImage("mask", canvas(), 100, 100, 200, 200).addComponent<MaskButton>();
        listen(button->onClick(), "click");
        // Reads the flag from within the release event, the moment at which a listener would use
        // it, and not after the whole release has been handled.
        button->onRelease.addListener([this] { exitAtRelease.push_back(button->pointerOutside); });
        frame();
    }
    MaskButton* button = nullptr;
    std::vector<bool> exitAtRelease;
};

// The pointer leaves the 100 to 300 square and is let go outside, so the release event still
// fires, with pointerOutside true, while the click does not.
TEST_F(MaskButtonTest, AReleaseOutsideReportsIsExitAndDoesNotClick) {
    press({150, 150});
    move({600, 600});
    release({600, 600});
    EXPECT_EQ(exitAtRelease, std::vector<bool>{true});
    EXPECT_EQ(count("click"), 0);
}

TEST_F(MaskButtonTest, AReleaseInsideReportsIsExitFalseAndClicks) {
    press({150, 150});
    move({600, 600});
    // Leaving sets pointerOutside, so coming back has to clear it again; otherwise this release
    // would report true.
    move({160, 160});  // back over the button during the press
    release({160, 160});
    EXPECT_EQ(exitAtRelease, std::vector<bool>{false});
    EXPECT_EQ(count("click"), 1);
    EXPECT_FALSE(button->isPointerDown()) << "the button's own release ran";
}

class ScaleButtonTest : public UiInputTest {
protected:
    void SetUp() override {
        UiInputTest::SetUp();
        object = &makeImage("scale", canvas(), 100, 100, 200, 200);
        button = object->addComponent<ScaleButton>();
        listen(button->onClick(), "click");
        frame();
    }
    float scale() const { return object->localScale().x; }
    // Long enough for a 0.1 s scale tween to end.
    void settle() { frames(12); }

    rt::SceneObject* object = nullptr;
    ScaleButton* button = nullptr;
};

// Two flags work together: pressed lasts from the press to the release wherever the pointer goes,
// while enlarged follows the pointer in and out. That is how a button that has shrunk on exit can
// grow again on re-entry.
TEST_F(ScaleButtonTest, PressExitEnterReleaseScalesUpDownUpAndDown) {
    press({150, 150});
    settle();
    EXPECT_FLOAT_EQ(scale(), 1.1f);
    EXPECT_EQ(object->localScale(), rt::Vector3(1.1f, 1.1f, 1.1f));
    EXPECT_TRUE(button->pressed);

    move({600, 600});
    settle();
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_TRUE(button->pressed);
    EXPECT_FALSE(button->enlarged);

    // The pointer is still held, so coming back scales the button up again without a new press.
    move({150, 150});
    settle();
    EXPECT_FLOAT_EQ(scale(), 1.1f);

    release({150, 150});
    settle();
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_FALSE(button->pressed);
    EXPECT_FALSE(button->enlarged);
    EXPECT_EQ(count("click"), 1) << "released over the button it went down on";
}

TEST_F(ScaleButtonTest, ANonInteractableButtonStaysAtOneAndItsReleaseStillTweensToOne) {
    button->setInteractable(false);
    rt::TweenService& tweens = engine.service<rt::TweenService>();
    press({150, 150});
    // Asked before settle(), since a tween that had already run out would also answer false.
    EXPECT_FALSE(tweens.isTweening(rt::TweenTag::of(object)));
    settle();
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_TRUE(button->pressed) << "the flags are set even though nothing grew";
    EXPECT_TRUE(button->enlarged);

    // Injected by hand and followed by a single frame, so a 0.1 s tween is still running when
    // asked about. It goes from 1 to 1, so the scale alone could not show that it exists.
    input().injectMouseUp(0, {150, 150});
    frame();
    EXPECT_TRUE(tweens.isTweening(rt::TweenTag::of(object))) << "the release starts the tween to 1";
    settle();
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_EQ(count("click"), 0);
}

class GuidePostTest : public UiInputTest {
protected:
    // The stacked pair covers 100 to 300 and 150 to 350, so both lie under (200, 200). The other
    // targets stand clear of them and of one another, which lets one tap choose which are hit.
    void SetUp() override {
        UiInputTest::SetUp();
        // Two elements named A stacked at the same place, A under a parent of another name, and B.
        stackedLow = makeImage("A", canvas(), 100, 100, 200, 200).addComponent<ClickCounter>();
        stackedHigh = makeImage("A", canvas(), 150, 150, 200, 200).addComponent<ClickCounter>();
        // This box and the unnamed one start at the origin and have the size of the mask, so the
        // positions of their children read as canvas positions.
        rt::SceneObject& panel = makeBox("panel", canvas(), 0, 0, 1080, 1920);
        underPanel = makeImage("A", panel, 600, 100, 200, 200).addComponent<ClickCounter>();
        rt::SceneObject& unnamed = makeBox("", canvas(), 0, 0, 1080, 1920);
        underUnnamed = makeImage("A", unnamed, 600, 600, 200, 200).addComponent<ClickCounter>();
        other = makeImage("B", canvas(), 100, 600, 200, 200).addComponent<ClickCounter>();
        // The mask over everything, made last so that it is topmost.
        maskObject = &makeImage("mask", canvas(), 0, 0, 1080, 1920);
        mask = maskObject->addComponent<GuidePostEvent>();
        listen(mask->onClick, "onClick");
        frame();
    }
    // The mask is topmost and takes the tap itself, so the counters rise only by clicks that it
    // passes on.
    void tap(rt::Vector2 p) {
        press(p);
        release(p);
    }

    ClickCounter* stackedLow = nullptr;
    ClickCounter* stackedHigh = nullptr;
    ClickCounter* underPanel = nullptr;
    ClickCounter* underUnnamed = nullptr;
    ClickCounter* other = nullptr;
    rt::SceneObject* maskObject = nullptr;
    GuidePostEvent* mask = nullptr;
};

TEST_F(GuidePostTest, AClickOverTwoStackedTargetsClicksBothAndFiresTwice) {
    // An empty optional accepts the target under a parent of any name.
    mask->show("A", std::nullopt);
    tap({200, 200});  // over both stacked A
    EXPECT_EQ(stackedLow->clicks, 1);
    EXPECT_EQ(stackedHigh->clicks, 1);
    EXPECT_EQ(count("onClick"), 2);
    // Two more elements are called A, but neither is under the pointer: a matching name is not
    // enough.
    EXPECT_EQ(underPanel->clicks + underUnnamed->clicks + other->clicks, 0);
}

TEST_F(GuidePostTest, AClickWithoutTheTargetUnderThePointerDoesNothing) {
    mask->show("A", std::nullopt);
    tap({200, 700});  // over B only
    tap({1000, 1800});  // over nothing but the mask
    EXPECT_EQ(other->clicks, 0) << "the mask blocks everything but the step's target";
    EXPECT_EQ(stackedLow->clicks + stackedHigh->clicks, 0);
    EXPECT_TRUE(fired.empty());
}

TEST_F(GuidePostTest, BeforeAnyStepIsShownNothingMatches) {
    // Both stacked A lie under this point, so the silence is due to there being no step and not to
    // an empty spot.
    tap({200, 200});
    EXPECT_EQ(stackedLow->clicks + stackedHigh->clicks, 0);
    EXPECT_TRUE(fired.empty());
}

struct ParentCase {
    const char* parentName;
    rt::Vector2 at;
    // Says whether at least one target was clicked, not how many: a tap on the stacked pair clicks
    // two.
    bool clicked;
};

TEST_F(GuidePostTest, ATargetUnderADifferentlyNamedParentIsNotClicked) {
    const ParentCase cases[] = {
        {"panel", {700, 200}, true},     // A under "panel"
        {"canvas", {700, 200}, false},   // the same A, its parent is not "canvas"
        {"canvas", {200, 200}, true},    // the stacked A sit on the canvas
        {"", {700, 700}, true},          // an empty name is a name: A under the unnamed box
        {"", {200, 200}, false},
    };
    for (const ParentCase& c : cases) {
        SCOPED_TRACE(std::string("parent '") + c.parentName + "'");
        // The counters are never reset between cases, so each case compares totals from before and
        // after its own tap.
        const int before = underPanel->clicks + underUnnamed->clicks + stackedLow->clicks + stackedHigh->clicks;
        fired.clear();
        // Passes a string even when it is empty. That asks for a parent whose name is empty,
        // unlike std::nullopt, which leaves the parent open.
        mask->show("A", std::string(c.parentName));
        tap(c.at);
        const int after = underPanel->clicks + underUnnamed->clicks + stackedLow->clicks + stackedHigh->clicks;
        EXPECT_EQ(after > before, c.clicked);
        // onClick fires once per click passed on, so it matches the difference exactly: 2 for the
        // stacked pair, 1 for a single target and 0 for a mismatch.
        EXPECT_EQ(count("onClick"), after - before);
    }
}

TEST_F(GuidePostTest, TheMaskItselfIsNeverPassedItsOwnClick) {
    // Gives the mask the name of its own target, so the name test alone no longer rules it out.
    maskObject->setName("A");
    mask->show("A", std::nullopt);
    tap({1000, 1800});  // only the mask is here
    EXPECT_TRUE(fired.empty());
    tap({200, 200});
    // Three objects named A are under this point, the mask and the stacked pair; a count of 3
    // would mean that the mask had clicked itself.
    EXPECT_EQ(count("onClick"), 2);
}

class ClickPointTest : public UiInputTest {
protected:
    // Leaves out the closing frame() of the other fixtures, because some tests change the factor
    // or the position before the first frame runs.
    void SetUp() override {
        UiInputTest::SetUp();
        follower = rt::SceneObject::create("follower");
        point = follower->addComponent<ClickPoint>();
        point->factor = 10;
        point->correctionVector = rt::Vector3(0, 0, 5);
    }
    static void expectNear(const rt::Vector3& a, const rt::Vector3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
    rt::SceneObject* follower = nullptr;
    ClickPoint* point = nullptr;
};

TEST_F(ClickPointTest, HoldingAtTheScreenCentreMovesItAndReleasingPutsItBack) {
    frame();
    // With nothing held the scaled part is zero, so the rest position is the correction vector
    // alone.
    expectNear(follower->position(), {0, 0, 5});
    press({540, 960});
    expectNear(follower->position(), {1.6f, 3.0f, 5.0f});
    // This is the value before scaling: times the factor of 10, plus (0, 0, 5), it gives (1.6,
    // 3.0, 5.0). The three frames that follow show that holding still does not add it up again.
    expectNear(point->vector, {0.16f, 0.3f, 0.0f});
    frames(3);
    expectNear(follower->position(), {1.6f, 3.0f, 5.0f});
    release({540, 960});
    expectNear(follower->position(), {0, 0, 5});
}

TEST_F(ClickPointTest, TheRestPositionIsTakenBeforeTheFirstFrame) {
    // This position is not kept: the first frame without a press replaces it with the correction
    // vector.
    follower->setPosition({7, 7, 7});
    frame();
    expectNear(follower->position(), {0, 0, 5});
}

// The seven stacked images cover 0 to 300 on both axes, one more than the six allowed. While the
// pointer is over them the position is not updated at all, so neither the drag nor the release
// shows until it moves off the stack.
TEST_F(ClickPointTest, OverMoreThanSixUiGraphicsItStaysWhereItIs) {
    for (int i = 0; i < 7; ++i) makeImage("layer" + std::to_string(i), canvas(), 0, 0, 300, 300);
    frame();
    press({540, 960});  // beside the stack
    expectNear(follower->position(), {1.6f, 3.0f, 5.0f});
    move({100, 100});   // over seven graphics, still held
    expectNear(follower->position(), {1.6f, 3.0f, 5.0f});
    release({100, 100});
    expectNear(follower->position(), {1.6f, 3.0f, 5.0f});  // not even the release moves it back
    move({540, 960});
    expectNear(follower->position(), {0, 0, 5});
}

// Whatever the pointer gives is multiplied by 0, which leaves the correction vector (0, 0, 5) even
// while the press is held.
TEST_F(ClickPointTest, AZeroFactorKeepsItAtTheRestPosition) {
    point->factor = 0;
    frame();
    press({900, 100});
    expectNear(follower->position(), {0, 0, 5});
}

}  // namespace
}  // namespace quarn::test
