// The long-press components driven by injected pointer input through the event system and real frames: taps,
// releases during the indicator, holds past the long press, drift at and beyond the limit, paused game time,
// the repeating long press at 60 frames per second, and copies of every press component made during a press.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "UiInputTestSupport.h"
#include "layer/ui/input/ClickAndLongClickAndPointerUpEvent.h"
#include "layer/ui/input/ClickAndLongClickEvent.h"
#include "layer/ui/input/HomeLongClickEvent.h"
#include "layer/ui/input/LongClickDragAndPointerUpEvent.h"
#include "layer/ui/input/PointerDownAndLongClickEvent.h"
#include "runtime/input/Touch.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::test {
namespace {

// Used as the fill before any press: a fill that still reads this was never set.
constexpr float kUntouchedFill = 0.77f;

// One of the two click-and-long-press members, attached to an element and wired to the recorder.
struct ClickMember {
    // Also becomes the last part of the test name in the instantiation below, where GoogleTest
    // accepts only letters, digits and underscores and needs the names to differ.
    const char* name;
    bool reportsLongPressRelease;  // fires onPointerUp on the release that ends a long press
    // Takes the base fixture because ClickMemberTest is declared later and itself needs this
    // struct as its parameter type; the attach functions cast back down to it.
    void (*attach)(UiInputTest& test, rt::SceneObject& target, rt::SceneObject& indicator, rt::Image& fill);
};

// Runs each TEST_P once per member, so the shared expectations describe one timeline: the
// indicator shows from 0.2 s, its fill is (held - 0.2) / 0.4, and the long press fires on the
// first frame past 0.6 s. Where the members differ, a test asks reportsLongPressRelease or counts
// single event names.
class ClickMemberTest : public UiInputTest, public ::testing::WithParamInterface<ClickMember> {
protected:
    // The indicator is switched off and the fill set to the marker value before attach runs, so a
    // later change to either can be put down to the member under test.
    void SetUp() override {
        UiInputTest::SetUp();
        button = &makeImage("button", canvas(), 100, 200, 300, 200);
        indicator = &makeBox("indicator", canvas(), 0, 0, 50, 50);
        fill = indicator->addComponent<rt::Image>();
        fill->setImageType(rt::ImageType::Filled);
        fill->setFillAmount(kUntouchedFill);
        indicator->setActive(false);
        GetParam().attach(*this, *button, *indicator, *fill);
        frame();
    }

public:
    // The recorder is reached from the attach functions.
    template <class Event>
    void wire(Event& event, std::string what) {
        listen(event, std::move(what));
    }

protected:
    // The member under test (the one component on the element that takes pointer-downs).
    rt::Component* member() const {
        // The search goes by handler interface because the component's class depends on the
        // parameter. It stops at the first match, and callers use the result without a null check,
        // so attach has to add a component that takes pointer-downs.
        for (int i = 0; i < button->componentCount(); ++i) {
            rt::Component* c = button->componentAt(i);
            if (dynamic_cast<rt::PointerDownHandler*>(c)) return c;
        }
        return nullptr;
    }

    rt::SceneObject* button = nullptr;
    rt::SceneObject* indicator = nullptr;
    rt::Image* fill = nullptr;
};

// The static_cast is unchecked. It holds because attach is called from ClickMemberTest::SetUp with
// *this; passing another fixture would be undefined behaviour.
void attachPlain(UiInputTest& t, rt::SceneObject& target, rt::SceneObject& indicator, rt::Image& fill) {
    auto* c = target.addComponent<ClickAndLongClickAndPointerUpEvent>();
    c->longPressGameObject = &indicator;
    c->longPressFillImage = &fill;
    auto& test = static_cast<ClickMemberTest&>(t);
    test.wire(c->onClick, "click");
    test.wire(c->onLongClick, "longClick");
    test.wire(c->onRelease, "pointerUp");
}

// Here onClick is reached through an accessor, not a field, and no release event is wired, which
// matches the false reportsLongPressRelease of this member.
void attachButton(UiInputTest& t, rt::SceneObject& target, rt::SceneObject& indicator, rt::Image& fill) {
    auto* c = target.addComponent<ClickAndLongClickEvent>();
    c->longPressGameObject = &indicator;
    c->longPressFillImage = &fill;
    auto& test = static_cast<ClickMemberTest&>(t);
    test.wire(c->onClick(), "click");
    test.wire(c->onLongClick, "longClick");
}

// A release at 0.1 s comes before the indicator's start at 0.2 s. The 30 frames afterwards run
// past that start, so a hold that was still being followed would show the indicator and overwrite
// the marker fill.
TEST_P(ClickMemberTest, TapReleasedAfterATenthOfASecondClicksOnceWithoutTheIndicator) {
    press(kPressPoint);
    releaseAt(0.1, kPressPoint);
    frames(30);
    ASSERT_EQ(firedNames(), std::vector<std::string>{"click"});
    EXPECT_NEAR(fired[0].held, 0.1, 1e-6);
    EXPECT_FALSE(indicator->activeSelf());
    EXPECT_FLOAT_EQ(fill->fillAmount(), kUntouchedFill);  // the indicator was never played
}

// Looks one frame either side of 0.2 s, then at 0.4 s, where the fill is (0.4 - 0.2) / 0.4 = 0.5.
// A release between the indicator's start and 0.6 s is neither a click nor a long press.
TEST_P(ClickMemberTest, ReleaseAtFourTenthsFiresNothingAfterTheIndicatorFilledHalfway) {
    press(kPressPoint);
    holdUntil(0.2 - kFrame);
    EXPECT_FALSE(indicator->activeSelf());
    holdUntil(0.2 + kFrame);
    EXPECT_TRUE(indicator->activeSelf()) << "shown from 0.2 s on";
    EXPECT_NEAR(fill->fillAmount(), (held() - 0.2) / 0.4, 1e-5);
    holdUntil(0.4);
    EXPECT_TRUE(indicator->activeSelf());
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 1e-5f);

    input().injectMouseUp(0, kPressPoint);
    // The short frame puts the release at 0.401 s. Had the fill still advanced in it, it would
    // read 0.201 / 0.4 = 0.5025, outside the 1e-5 tolerance checked below.
    frame(0.001);  // the release, just after 0.4 s
    // Sixty frames are about one second, enough to pass 0.6 s, so a press that outlived its
    // release would fire here.
    frames(60);
    EXPECT_TRUE(fired.empty()) << firedNames().size();
    EXPECT_FALSE(indicator->activeSelf()) << "hidden on release";
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 1e-5f) << "hiding leaves the fill as it is";
}

TEST_P(ClickMemberTest, HoldOfOneSecondFiresTheLongPressWhileHeldThenTheReleaseAsTheMemberDoes) {
    press(kPressPoint);
    // One extra frame is needed because the long press fires strictly after 0.6 s, not at it.
    holdUntil(0.6 + kFrame);
    ASSERT_EQ(firedNames(), std::vector<std::string>{"longClick"}) << "fired while the pointer is still down";
    EXPECT_GT(fired[0].held, 0.6);
    EXPECT_LE(fired[0].held, 0.6 + kFrame + kTimeSlack) << "on the first frame past 0.6 s";
    EXPECT_FALSE(indicator->activeSelf());
    // The last fill drawn may be one frame short of full: at 60 frames per second a frame adds
    // 0.0167 / 0.4 = 0.042, hence the tolerance of 0.05.
    EXPECT_NEAR(fill->fillAmount(), 1.0f, 0.05f);

    releaseAt(1.0, kPressPoint);
    frames(10);
    // No click is expected from either member: once the long press has fired, the release can add
    // a pointerUp at most.
    std::vector<std::string> expected{"longClick"};
    if (GetParam().reportsLongPressRelease) expected.push_back("pointerUp");
    EXPECT_EQ(firedNames(), expected);
    if (GetParam().reportsLongPressRelease) {
        EXPECT_NEAR(fired[1].held, 1.0, 1e-6);
    }
}

TEST_P(ClickMemberTest, DriftOfExactlyTenPixelsKeepsThePress) {
    press(kPressPoint);
    // The square root of 6 * 6 + 8 * 8 is exactly 10, so this pins down that the limit itself is
    // still allowed and that distance is measured along the diagonal, not per axis.
    moveAt(0.3, kPressPoint + rt::Vector2(6, 8));  // 10 pixels, diagonally
    frame();
    EXPECT_TRUE(indicator->activeSelf());
    releaseAt(1.0, kPressPoint + rt::Vector2(6, 8));
    // Counts by name and not the whole list, because one of the two members adds a pointerUp at
    // this release.
    EXPECT_EQ(count("longClick"), 1);
    EXPECT_EQ(count("click"), 0);
}

// The two release times used lie on either side of 0.6 s. After a cancelled press the plain member
// still reports a release that comes more than 0.6 s after the press began, so 0.4 s expects
// nothing and 1.0 s expects its pointerUp.
struct DriftCase {
    double releaseAt;
    bool pointerUpOnRelease;  // for the member that reports the release of a long press
};

TEST_P(ClickMemberTest, DriftBeyondTenPixelsCancelsAtOnceAndTheReleaseFiresNoClickOrLongPress) {
    for (const DriftCase& c : {DriftCase{0.4, false}, DriftCase{1.0, true}}) {
        SCOPED_TRACE(c.releaseAt);
        // Both cases share one fixture, so events of the first must not count towards the second.
        fired.clear();
        press(kPressPoint);
        holdUntil(0.3);
        EXPECT_TRUE(indicator->activeSelf());
        // Half a pixel over the limit. The indicator is checked straight after this call, so
        // hiding it one frame late would fail.
        move(kPressPoint + rt::Vector2(10.5f, 0));
        EXPECT_FALSE(indicator->activeSelf()) << "hidden in the frame the drift passed 10 pixels";
        releaseAt(c.releaseAt, kPressPoint + rt::Vector2(10.5f, 0));
        frames(5);
        std::vector<std::string> expected;
        if (c.pointerUpOnRelease && GetParam().reportsLongPressRelease) expected.push_back("pointerUp");
        EXPECT_EQ(firedNames(), expected);
        frames(30);
    }
}

TEST_P(ClickMemberTest, AFingerDriftsLikeTheMouseBecauseTheFirstTouchMovesThePointer) {
    input().injectTouch(0, rt::TouchPhase::Began, kPressPoint);
    // The touch is injected directly and not through press(), so the moment that held times count
    // from has to be marked by hand.
    markPress();
    frame();
    // Twelve frames are 0.2 s at 60 frames per second, so the finger drifts long before 0.6 s. The
    // 60 frames after the drift then carry the touch well past the time at which an uncancelled
    // press would fire.
    frames(12);
    input().injectTouch(0, rt::TouchPhase::Moved, kPressPoint + rt::Vector2(0, 10.5f));
    frame();
    EXPECT_FALSE(indicator->activeSelf());
    frames(60);
    input().injectTouch(0, rt::TouchPhase::Ended, kPressPoint + rt::Vector2(0, 10.5f));
    frames(3);
    EXPECT_EQ(count("longClick"), 0);
    EXPECT_EQ(count("click"), 0);
}

// With a time scale of 0 the fill still reaches 0.5 at 0.4 s and the long press still fires, so
// the members have to measure the hold in unscaled time. The exact comparison of game time works
// because a zero step adds nothing.
TEST_P(ClickMemberTest, PausedGameTimeDoesNotStopTheLongPress) {
    engine.clocks().setTimeScale(0);
    const double gameTime = engine.clocks().time();
    press(kPressPoint);
    holdUntil(0.4);
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 1e-5f);
    releaseAt(1.0, kPressPoint);
    EXPECT_EQ(count("longClick"), 1);
    EXPECT_EQ(engine.clocks().time(), gameTime) << "game time stood still";
}

// At 0.3 s the fill is about (0.3 - 0.2) / 0.4 = 0.25 and has to stay there. The pointer is held
// on to 1.0 s, so a check that kept running would have fired the long press.
TEST_P(ClickMemberTest, ADisabledMemberStopsCheckingTheHold) {
    press(kPressPoint);
    holdUntil(0.3);
    const float fillWhenDisabled = fill->fillAmount();
    member()->setEnabled(false);
    holdUntil(1.0);
    EXPECT_TRUE(fired.empty());
    EXPECT_FLOAT_EQ(fill->fillAmount(), fillWhenDisabled);
    EXPECT_TRUE(indicator->activeSelf()) << "disabling hides nothing";
}

// The time spent disabled still counts towards the hold. If the 0.1 s between 0.3 s and 0.4 s were
// left out, the long press would come near 0.7 s and miss the upper bound.
TEST_P(ClickMemberTest, AMemberSwitchedBackOnDuringAHoldFollowsItAgain) {
    press(kPressPoint);
    holdUntil(0.3);
    member()->setEnabled(false);
    holdUntil(0.4);
    member()->setEnabled(true);
    holdUntil(0.6 + kFrame);
    ASSERT_EQ(firedNames(), std::vector<std::string>{"longClick"}) << "the hold was followed again";
    EXPECT_LE(fired[0].held, 0.6 + kFrame + kTimeSlack);
}

TEST_P(ClickMemberTest, ANewPressDownRestartsTheTracking) {
    press(kPressPoint);
    holdUntil(0.5);
    rt::PointerEvent again;
    again.position = kPressPoint;
    // Delivers a second press-down straight to the handlers with no release between. The
    // recorder's clock is not restarted, so held times below still count from the first press: the
    // new threshold is 0.5 + 0.6 = 1.1 s.
    rt::EventSystem::execute<rt::PointerDownHandler>(*button, again);
    holdUntil(1.05);
    EXPECT_EQ(count("longClick"), 0) << "0.55 s since the second press-down";
    holdUntil(1.2);
    ASSERT_EQ(count("longClick"), 1);
    // Accepts from 1.1 s to two frames later, which leaves room for the frame on which the second
    // press-down was taken and the one on which the hold is checked.
    EXPECT_NEAR(first("longClick")->held, 1.1 + kFrame, kFrame + 1e-6);
}

// The copied listeners write to the same recorder as the original's. A copy that carried the
// running press over would therefore add a second longClick at about the same time.
TEST_P(ClickMemberTest, ACopyMadeDuringAPressStartsIdle) {
    press(kPressPoint);
    holdUntil(0.3);
    rt::SceneObject* copy = rt::SceneObject::copy(*button, &canvas());
    ASSERT_NE(copy, nullptr);
    holdUntil(1.0);
    EXPECT_EQ(count("longClick"), 1) << "the copied listeners hear only the original's long press";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClickMember; without it, failures would show the parameter as raw bytes.
void PrintTo(const ClickMember& m, std::ostream* os) { *os << m.name; }

INSTANTIATE_TEST_SUITE_P(Members, ClickMemberTest,
                         ::testing::Values(ClickMember{"ClickAndLongClickAndPointerUpEvent", true, &attachPlain},
                                           ClickMember{"ClickAndLongClickEvent", false, &attachButton}),
                         [](const ::testing::TestParamInfo<ClickMember>& info) { return std::string(info.param.name); });

// --- the member without a button

class PointerUpReportTest : public UiInputTest {};

// Calls release() directly, so no tracked press is involved and elapsed time alone decides: 0.5 s
// is too early and 0.7 s fires, against a threshold of 0.6 s.
TEST_F(PointerUpReportTest, ReleaseWithoutATrackedPressFiresOnlyMoreThanLongPressTimeAfterTheLastPressBegan) {
    auto* c = makeImage("element", canvas(), 0, 0, 100, 100).addComponent<ClickAndLongClickAndPointerUpEvent>();
    listen(c->onRelease, "pointerUp");
    // No press yet: counted from start-up.
    holdUntil(0.5);
    c->release();
    EXPECT_EQ(count("pointerUp"), 0);
    holdUntil(0.7);
    c->release();
    EXPECT_EQ(count("pointerUp"), 1);

    // After a press cancelled by drift, counted from that press.
    press({50, 50});
    // Twenty pixels is beyond the limit of 10 and cancels the press, but its start time stays in
    // use: the release right after is too early, and the one at 0.65 s fires.
    move({50, 70});
    c->release();
    EXPECT_EQ(count("pointerUp"), 1);
    holdUntil(0.65);
    c->release();
    EXPECT_EQ(count("pointerUp"), 2);
}

// --- the button member

class LongClickButtonTest : public UiInputTest {
protected:
    // The indicator object and its fill image are left unassigned, so the hold to 0.8 s below also
    // shows that the button runs its whole timeline without them.
    void SetUp() override {
        UiInputTest::SetUp();
        button = makeImage("button", canvas(), 100, 200, 300, 200).addComponent<ClickAndLongClickEvent>();
        listen(button->onClick(), "click");
        listen(button->onLongClick, "longClick");
        frame();
    }
    ClickAndLongClickEvent* button = nullptr;
};

// Firing the long press must not end the button's own press. Its pressed state lasts until the
// pointer really goes up, and that release must not turn into a click.
TEST_F(LongClickButtonTest, TheLongPressKeepsThePressedVisualsUntilTheRealRelease) {
    press(kPressPoint);
    EXPECT_EQ(button->currentSelectionState(), rt::SelectionState::Pressed);
    holdUntil(0.8);
    EXPECT_EQ(count("longClick"), 1);
    EXPECT_TRUE(button->isPointerDown());
    EXPECT_EQ(button->currentSelectionState(), rt::SelectionState::Pressed);
    release(kPressPoint);
    EXPECT_FALSE(button->isPointerDown());
    EXPECT_EQ(count("click"), 0) << "the button's own click is swallowed";
}

// The click here comes from the press timing and not from the button's own click handling, so code
// that makes the button non-interactable cannot rely on that to silence it.
TEST_F(LongClickButtonTest, TheTimingIgnoresTheInteractableFlag) {
    button->setInteractable(false);
    press(kPressPoint);
    releaseAt(0.1, kPressPoint);
    EXPECT_EQ(firedNames(), std::vector<std::string>{"click"});
}

TEST_F(LongClickButtonTest, AnEmptyReleaseSkipsTheButtonsOwnHandling) {
    move(kPressPoint);  // the drift is measured against the real pointer
    rt::PointerEvent down;
    down.position = kPressPoint;
    // Called directly, so the event system holds no press of its own and the two releases below
    // are the only ones the button sees.
    button->onPointerDown(down);
    EXPECT_TRUE(button->isPointerDown());
    button->release(nullptr);
    EXPECT_TRUE(button->isPointerDown()) << "no event, no pointer-up for the button";
    EXPECT_EQ(firedNames(), std::vector<std::string>{"click"}) << "released at once: a click";
    // The press tracking already ended with the empty release. This one carries an event, so it
    // reaches the button's own pointer-up and clears the pressed state.
    button->release(&down);
    EXPECT_FALSE(button->isPointerDown());
}

// --- the repeating long press

class RepeatingLongPressTest : public UiInputTest {
protected:
    void SetUp() override {
        UiInputTest::SetUp();
        element = makeImage("element", canvas(), 100, 200, 300, 200).addComponent<PointerDownAndLongClickEvent>();
        listen(element->onPress, "down");
        // Recorded by hand because the frame number is needed as well. Both lists grow together,
        // and since "down" comes first in fired, longFrames[i] belongs to fired[i + 1].
        element->onLongClick.addListener([this] {
            fired.push_back(Fired{"long", held()});
            longFrames.push_back(engine.clocks().frameCount());
        });
        frame();
    }
    PointerDownAndLongClickEvent* element = nullptr;
    std::vector<std::uint64_t> longFrames;
};

TEST_F(RepeatingLongPressTest, HeldForOneSecondAtSixtyFramesPerSecondRepeatsEveryThirdOrFourthFrame) {
    press(kPressPoint);
    const std::uint64_t pressFrame = engine.clocks().frameCount();
    releaseAt(1.0, kPressPoint);
    frames(30);

    // Guards the indexing below: the press-down, the first long press and at least one repeat have
    // to be there.
    ASSERT_GE(fired.size(), 3u);
    EXPECT_EQ(fired[0].what, "down");
    EXPECT_NEAR(fired[0].held, 0.0, 1e-12);
    EXPECT_EQ(count("down"), 1);

    const Fired& firstLong = fired[1];
    EXPECT_GT(firstLong.held, 0.6);
    EXPECT_LE(firstLong.held, 0.6 + kFrame + kTimeSlack) << "first on the frame after 0.6 s, about 0.617 s";
    EXPECT_NEAR(firstLong.held, 0.617, 0.017);

    for (std::size_t i = 1; i < longFrames.size(); ++i) {
        const std::uint64_t gap = longFrames[i] - longFrames[i - 1];
        // Repeats can fire only on frames, so the interval is in effect stretched to whole frames:
        // 3 frames are 0.05 s and 4 are about 0.067 s.
        EXPECT_TRUE(gap == 3 || gap == 4) << "gap " << gap << " at repeat " << i;
        EXPECT_GE(fired[i + 1].held - fired[i].held, element->kRepeatInterval) << i;
    }
    // From about 0.617 s to the last frame before the release at 1 s, each 3 or 4 frames apart.
    EXPECT_GE(longFrames.size(), 6u);
    // From frame 37 (0.617 s) to frame 59 there are 22 frames. Gaps of 4 give 1 + 5 = 6 long
    // presses and gaps of 3 give 1 + 7 = 8.
    EXPECT_LE(longFrames.size(), 8u);
    EXPECT_LT(longFrames.back() - pressFrame, 60u) << "nothing after the release";
}

// The limit of this component is 5 pixels, half that of the click members, so 5 keeps the press
// and 6 ends it.
TEST_F(RepeatingLongPressTest, DriftOfSixPixelsStopsTheRepeatsForTheRestOfThePress) {
    press(kPressPoint);
    moveAt(0.7, kPressPoint + rt::Vector2(5, 0));  // exactly the limit: the repeats go on
    holdUntil(0.8);
    const int beforeDrift = count("long");
    EXPECT_GE(beforeDrift, 2);
    move(kPressPoint + rt::Vector2(6, 0));
    const int atDrift = count("long");
    holdUntil(1.0);
    move(kPressPoint);  // coming back does not restart them
    // Half a second more is 30 frames, room for at least seven repeats 4 frames apart, so a press
    // that resumed at its starting point would show in the count.
    holdUntil(1.5);
    EXPECT_EQ(count("long"), atDrift);
    EXPECT_EQ(atDrift, beforeDrift) << "the drift cancels before the frame check could fire";
    EXPECT_FALSE(element->press().tracking());
    release(kPressPoint);
    EXPECT_EQ(count("down"), 1);
}

// Shows that longClick() applies its own two conditions, time since the press and time since the
// last long press, whether or not the press is still tracked.
TEST_F(RepeatingLongPressTest, LongClickCalledByAScriptWaitsForTheThresholdAndTheInterval) {
    press(kPressPoint);
    holdUntil(0.5);
    element->longClick();
    EXPECT_EQ(count("long"), 0) << "too early";
    element->release();  // stop the frame check; LongClick itself does not look at it
    holdUntil(0.7);
    element->longClick();
    element->longClick();
    EXPECT_EQ(count("long"), 1) << "the second call comes 0 s after the first";
    // This is 0.07 s after the accepted call, more than the 4 frames (0.067 s) that the repeats
    // take at most.
    holdUntil(0.77);
    element->longClick();
    EXPECT_EQ(count("long"), 2);
}

TEST_F(RepeatingLongPressTest, AListenerThatAsksForTheLongPressAgainGetsNoSecondOneAtTheSameMoment) {
    bool reentered = false;
    // Runs inside the long press being reported, so the nested call is refused only if the
    // component notes the time of the long press before it calls its listeners. A nested one that
    // got through would put the same frame number into longFrames twice in a row.
    element->onLongClick.addListener([this, &reentered] {
        if (reentered) return;  // one nested call each time, so that a fault shows as a count, not a deep recursion
        reentered = true;
        element->longClick();
        reentered = false;
    });
    press(kPressPoint);
    releaseAt(1.0, kPressPoint);
    ASSERT_GE(longFrames.size(), 6u);
    for (std::size_t i = 1; i < longFrames.size(); ++i) {
        EXPECT_NE(longFrames[i], longFrames[i - 1]) << "two long presses in one frame, at repeat " << i;
    }
}

// --- every press component

struct PressComponent {
    // Function pointers hide the concrete class so that the five components can be kept in one
    // array and run through the same steps.
    const char* name;
    void (*attach)(rt::SceneObject& element);
    bool (*tracking)(rt::SceneObject& element);
};

// C needs a press() that offers tracking(). The lambdas capture nothing, which lets them convert
// to the plain function pointers. The getComponent result is not checked, so attach has to run
// before tracking.
template <class C>
PressComponent pressComponent(const char* name) {
    return {name, [](rt::SceneObject& o) { o.addComponent<C>(); },
            [](rt::SceneObject& o) { return o.getComponent<C>()->press().tracking(); }};
}

class PressCopyTest : public UiInputTest {};

TEST_F(PressCopyTest, ACopyMadeDuringAPressStartsIdleOnEveryPressComponent) {
    const PressComponent components[] = {
        pressComponent<ClickAndLongClickAndPointerUpEvent>("ClickAndLongClickAndPointerUpEvent"),
        pressComponent<ClickAndLongClickEvent>("ClickAndLongClickEvent"),
        pressComponent<PointerDownAndLongClickEvent>("PointerDownAndLongClickEvent"),
        pressComponent<LongClickDragAndPointerUpEvent>("LongClickDragAndPointerUpEvent"),
        pressComponent<HomeLongClickEvent>("HomeLongClickEvent"),
    };
    for (const PressComponent& c : components) {
        SCOPED_TRACE(c.name);
        rt::SceneObject& element = makeImage(c.name, canvas(), 100, 200, 300, 200);
        c.attach(element);
        frame();
        press(kPressPoint);
        holdUntil(0.3);
        // Without this check an idle copy would prove nothing, since the original might never have
        // been tracking either.
        ASSERT_TRUE(c.tracking(element));
        rt::SceneObject* copy = rt::SceneObject::copy(element, &canvas());
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(c.tracking(*copy));
        // Checks again after a frame, in case the copy takes up the held pointer once it has run.
        frame();
        EXPECT_TRUE(c.tracking(element)) << "the original goes on tracking";
        EXPECT_FALSE(c.tracking(*copy));
        release(kPressPoint);
        // All five elements are placed at the same spot, so the original and its copy are removed
        // before the next one is pressed.
        engine.destroy(&element);
        engine.destroy(copy);
        frame();
    }
}

}  // namespace
}  // namespace quarn::test

namespace quarn::test {
namespace {

// Between presses the press components cost a frame nothing: none of them has a per-frame hook (a press is
// followed frame by frame only while it lasts).
TEST(PressComponents, HaveNoPerFrameHooks) {
    // Reads static type data, so no scene or fixture is needed. The list is kept by hand, like the
    // one in PressCopyTest: a new press component has to be added to both.
    for (const rt::TypeInfo* t :
         {&ClickAndLongClickEvent::staticType(), &ClickAndLongClickAndPointerUpEvent::staticType(),
          &HomeLongClickEvent::staticType(), &LongClickDragAndPointerUpEvent::staticType(),
          &PointerDownAndLongClickEvent::staticType()}) {
        EXPECT_EQ(t->frameHooks, 0u) << t->name;
    }
}

}  // namespace
}  // namespace quarn::test
