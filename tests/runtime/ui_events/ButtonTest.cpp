/*
 * Drives a button control through injected mouse, touch and submit input and checks three results:
 * how often its click event is raised, which selection state it reports, and what colour its image
 * ends up with. A fixture builds one canvas with one tinted button, and the tests then change the
 * button, its parents, the faders above it or its graphic, usually running a frame before they
 * look. The last part checks that this costs nothing at rest: no frame hooks, no pending wake-ups,
 * and no new raycast under a still pointer until something changes.
 */
#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/events/UiRaycaster.h"

namespace quarn::rt::test {
namespace {

class UiButtonTest : public UiEventTest {
protected:
    // The base SetUp has to run first, because the canvas and the button are created on what it
    // prepares.
    void SetUp() override {
        UiEventTest::SetUp();
        canvas = &makeCanvas();
        // The box starts at (100, 100) and is 200 by 100, so it covers x 100 to 300 and y 100 to
        // 200. The tests rely on this: (150, 150) is on the button and (500, 500) is off it.
        SceneObject& o = makeImage("button", canvas->owner(), 100, 100, 200, 100);
        image = o.getComponent<Image>();
        // Three different channel values make a tint that replaces the colour, instead of
        // multiplying it, show up in the comparisons.
        image->setColor({1.0f, 0.5f, 0.25f, 1.0f});
        button = o.addComponent<Button>();
        button->onClick().addListener([this] { ++clicks; });
    }
    void tap(Vector2 p) {
        mouseDown(p);
        mouseUp(p);
    }
    Canvas* canvas = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    // Counts clicks of the fixture's button only; tests that add another button keep their own
    // counter.
    int clicks = 0;
};

TEST_F(UiButtonTest, ClickRaisesOnClickOnce) {
    tap({150, 150});
    EXPECT_EQ(clicks, 1);
    // Pressed on the button, released elsewhere: no click.
    mouseDown({150, 150});
    mouseMove({500, 500});
    mouseUp({500, 500});
    EXPECT_EQ(clicks, 1);
    // A touch tap clicks as well.
    touch(0, TouchPhase::Began, {200, 150});
    touch(0, TouchPhase::Ended, {200, 150});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiButtonTest, OnlyTheLeftButtonClicks) {
    // Goes to the input directly to choose button index 1. Down and up each get a frame of their
    // own, so the press is seen before the release.
    input().injectMouseDown(1, {150, 150});
    frame();
    input().injectMouseUp(1, {150, 150});
    frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiButtonTest, NonInteractableButtonDoesNothing) {
    button->setInteractable(false);
    tap({150, 150});
    // The pointer is only one way to a click. Calling press() and submitting to the selected
    // object must be refused as well, so the count stays 0 after three attempts.
    button->press();
    events().setSelected(&button->owner());
    events().submit();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);

    button->setInteractable(true);
    tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButtonTest, GroupFaderAboveCanTakeInteractionAway) {
    // The fader sits on the canvas object, an ancestor of the button, so the button's own
    // interactable flag stays true throughout.
    auto* fader = canvas->owner().addComponent<GroupFader>();
    fader->setInteractable(false);
    tap({150, 150});
    EXPECT_EQ(clicks, 0);
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    fader->setInteractable(true);
    tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

// The state follows what the faders above say every frame, through every way their verdict can change.
TEST_F(UiButtonTest, StateFollowsFadersAsTheyChangeMoveAndGo) {
    SceneObject& panel = makeBox("panel", canvas->owner(), 0, 0, 1080, 1920);
    SceneObject& other = makeBox("other", canvas->owner(), 0, 0, 1080, 1920);
    // The button moves under the panel before the fader exists, so the first check covers a fader
    // that appears above a control already in place.
    button->owner().setParent(&panel);
    auto* fader = panel.addComponent<GroupFader>();
    fader->setInteractable(false);
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled) << "fader made and set above";
    button->owner().setParent(&other);
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal) << "moved away from the fader";
    // The chain is now button, other, panel. The button's direct parent does not change here, so
    // watching only that parent would miss the fader.
    other.setParent(&panel);
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled) << "an ancestor moved under the fader";
    fader->setEnabled(false);
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal) << "fader switched off";
    fader->setEnabled(true);
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled) << "fader switched on";
    // Sets up two faders that disagree: the nearer one allows interaction and ignores its parents,
    // the outer one on the canvas forbids it. Normal is right only if the search stops at the
    // nearer fader.
    fader->setIgnoreParentGroups(true);
    auto* outer = canvas->owner().addComponent<GroupFader>();
    fader->setInteractable(true);
    outer->setInteractable(false);
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal) << "the nearer fader ignores the outer one";
    engine.destroy(fader);
    frame();  // the fader is still on its object until the end of this frame
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled) << "the nearer fader gone";
    // The outer fader changes while the button is inactive, so the button has to look at the
    // faders afresh when it comes back instead of keeping its old Disabled state.
    button->owner().setActive(false);
    outer->setInteractable(true);
    button->owner().setActive(true);
    frame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal) << "changed while the button was off";
}

// The tint goes to the object's own graphic, whichever it is at the time.
TEST_F(UiButtonTest, TintFollowsTheGraphicAddedOrRemovedOnTheObject) {
    SceneObject& bare = makeBox("bare", canvas->owner(), 400, 100, 100, 100);
    auto* b = bare.addComponent<Button>();
    frame();
    EXPECT_EQ(b->targetGraphic(), nullptr);
    // The disabled state is set while there is no graphic to tint, so the image added next must
    // pick up a state that was decided before it existed.
    b->setInteractable(false);
    auto* img = bare.addComponent<Image>();
    frame();
    EXPECT_EQ(b->targetGraphic(), img);
    EXPECT_EQ(img->color(), Color::white() * b->colors().disabledColor) << "a graphic added later takes the tint";
    // Destroyed at once, with no frame run before the check, so the target must already read as
    // null here.
    engine.destroyNow(img);
    EXPECT_EQ(b->targetGraphic(), nullptr);
    auto* second = bare.addComponent<Image>();
    frame();
    EXPECT_EQ(b->targetGraphic(), second);
    EXPECT_EQ(second->color(), Color::white() * b->colors().disabledColor);
}

TEST_F(UiButtonTest, TintShowsHoverPressAndDisabledOverTheImageColour) {
    const Color base{1.0f, 0.5f, 0.25f, 1.0f};
    const ColorBlock& cb = button->colors();
    // Compares channel by channel with a small tolerance, since the expected colour is a product
    // of floats; the text names the step that failed.
    auto expectTint = [&](const Color& tint, const char* when) {
        const Color want = base * tint;
        const Color got = image->color();
        EXPECT_NEAR(got.r, want.r, 1e-5f) << when;
        EXPECT_NEAR(got.g, want.g, 1e-5f) << when;
        EXPECT_NEAR(got.b, want.b, 1e-5f) << when;
        EXPECT_NEAR(got.a, want.a, 1e-5f) << when;
    };
    frame();
    expectTint(cb.normalColor, "at rest");
    mouseMove({150, 150});
    expectTint(cb.highlightedColor, "hovered");
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Highlighted);
    mouseDown({150, 150});
    expectTint(cb.pressedColor, "pressed");
    mouseMove({500, 500});
    expectTint(cb.pressedColor, "pressed, pointer outside");  // the press is still held
    mouseMove({150, 150});
    mouseUp({150, 150});
    expectTint(cb.highlightedColor, "released over it");
    mouseMove({500, 500});
    expectTint(cb.normalColor, "left");
    button->setInteractable(false);
    expectTint(cb.disabledColor, "disabled");
    // No frame runs between switching off and the check, and the comparison is exact: the image
    // must have its own colour back immediately, not a tinted value divided back.
    button->setEnabled(false);
    EXPECT_EQ(image->color(), base);  // untinted while the control is off
}

TEST_F(UiButtonTest, PressSelectsAndSubmitClicksWithABriefPressedState) {
    tap({150, 150});
    EXPECT_EQ(events().currentSelected(), &button->owner());
    EXPECT_TRUE(button->hasSelection());
    // Moves the pointer off the button, so that the colour after the flash is the resting one and
    // not the hover tint.
    mouseMove({500, 500});
    EXPECT_TRUE(events().submit());
    // One click from the tap and one from submit.
    EXPECT_EQ(clicks, 2);
    frame();
    EXPECT_EQ(image->color(), Color(1.0f, 0.5f, 0.25f, 1.0f) * button->colors().pressedColor);
    frames(10);  // longer than fadeDuration
    EXPECT_EQ(image->color(), Color(1.0f, 0.5f, 0.25f, 1.0f));

    // A press on something that is not selectable clears the selection.
    makeImage("background", canvas->owner(), 400, 400, 300, 300);
    // (500, 500) lies on the background image, which covers 400 to 700 on both axes. With the
    // selection gone, submit has no target and returns false.
    mouseDown({500, 500});
    EXPECT_EQ(events().currentSelected(), nullptr);
    EXPECT_FALSE(button->hasSelection());
    EXPECT_FALSE(events().submit());
}

// The extension pattern: a button that swallows clicks while a flag is set, and one that adds its own step
// after the ordinary click.
class GuardedButton : public Button {
    QUARN_OBJECT(GuardedButton, Button)
public:
    bool dragging = false;
    int after = 0;
    void onPointerClick(PointerEvent& e) override {
        // Returning before the base call suppresses the click event itself, so listeners hear
        // nothing and the counter below stays put.
        if (dragging) return;
        Button::onPointerClick(e);
        ++after;
    }
};

TEST_F(UiButtonTest, DerivedButtonRunsTheButtonsHandlingThenItsOwn) {
    SceneObject& o = makeImage("guarded", canvas->owner(), 400, 100, 100, 100);
    auto* guarded = o.addComponent<GuardedButton>();
    int guardedClicks = 0;
    guarded->onClick().addListener([&] {
        ++guardedClicks;
        // On the first click guardedClicks is already 1 while after is still 0, because after is
        // raised only once the base handler has returned.
        EXPECT_EQ(guarded->after, guardedClicks - 1);  // the button's own click runs first
    });
    tap({450, 150});
    EXPECT_EQ(guardedClicks, 1);
    EXPECT_EQ(guarded->after, 1);
    guarded->dragging = true;
    tap({450, 150});
    EXPECT_EQ(guardedClicks, 1);
    // Pressed visuals still come from the base handlers.
    mouseDown({450, 150});
    EXPECT_EQ(guarded->currentSelectionState(), SelectionState::Pressed);
}

TEST_F(UiButtonTest, ListenersMayRemoveThemselvesWhileTheClickIsRaised) {
    Button::ClickEvent::ListenerId id = 0;
    int once = 0;
    // The listener captures id by reference: the id is known only after addListener returns, but
    // it is read later, when the click is raised.
    id = button->onClick().addListener([&] {
        ++once;
        button->onClick().removeListener(id);
        button->onClick().addListener([&] { ++once; });  // first called on the next click
    });
    tap({150, 150});
    EXPECT_EQ(once, 1);
    tap({150, 150});
    // The first tap runs the original listener, the second only its replacement, which gives 2.
    // Had the removed listener stayed, the second tap would have brought the count to at least 3.
    EXPECT_EQ(once, 2);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace quarn::rt::test

namespace quarn::rt::test {
namespace {

// A resting control costs a frame nothing: no per-frame hook, and the UI service only wakes it for a change.
TEST_F(UiButtonTest, ControlsHaveNoPerFrameHooks) {
    // Checks both the base control type and the button, so a frame hook added to either one fails
    // here.
    for (const TypeInfo* t : {&Selectable::staticType(), &Button::staticType()}) {
        EXPECT_EQ(t->frameHooks, 0u) << t->name;
    }
    // Lets the wake-ups caused by building the scene run out before counting what is left.
    frame();
    EXPECT_EQ(ui().pendingWakes(), 0u);
}

// The tint (not only the state) follows every change that sends the control no notice of its own, in the frame
// it happens.
TEST_F(UiButtonTest, TintFollowsFadersParentsAndTheFlashWithoutPolling) {
    const Color base{1.0f, 0.5f, 0.25f, 1.0f};
    // Worked out once up front; the comparisons below are exact, so the tint must always be
    // applied to the untouched base colour and never pile up on an earlier tint.
    const Color disabled = base * button->colors().disabledColor;
    frame();
    ASSERT_EQ(image->color(), base);
    SceneObject& panel = makeBox("panel", canvas->owner(), 0, 0, 1080, 1920);
    auto* fader = panel.addComponent<GroupFader>();
    fader->setInteractable(false);
    frame();
    EXPECT_EQ(image->color(), base) << "the fader is not above the button yet";
    button->owner().setParent(&panel);
    frame();
    EXPECT_EQ(image->color(), disabled) << "moved under a fader";
    fader->setInteractable(true);
    frame();
    EXPECT_EQ(image->color(), base) << "the fader gives interaction back";
    // Alpha changes together with interaction, yet the expected colour is the plain disabled tint:
    // the fader's alpha must not show up in the image's own colour.
    fader->setAlpha(0.5f);
    fader->setInteractable(false);
    frame();
    EXPECT_EQ(image->color(), disabled);
    fader->setEnabled(false);
    frame();
    EXPECT_EQ(image->color(), base) << "fader switched off";
    fader->setEnabled(true);
    frame();
    EXPECT_EQ(image->color(), disabled) << "fader switched on";
    engine.destroy(fader);
    // Two frames, because a fader destroyed this way stays on its object until the end of the
    // first.
    frames(2);
    EXPECT_EQ(image->color(), base) << "fader gone";

    // Submit's flash is one timed wake-up: pressed until fadeDuration has passed, then the state again.
    button->setFadeDuration(0.05f);
    events().setSelected(&button->owner());
    ASSERT_TRUE(events().submit());
    // Checked before any frame has run, so submit itself must apply the pressed tint.
    EXPECT_EQ(image->color(), base * button->colors().pressedColor);
    EXPECT_EQ(ui().pendingWakes(), 1u);
    // The fade lasts 50 ms: after two frames, 33 ms, the flash must still show, and after four, 67
    // ms, it must be over.
    frames(2);  // 33 ms
    EXPECT_EQ(image->color(), base * button->colors().pressedColor);
    frames(2);  // 67 ms
    EXPECT_EQ(image->color(), base);
    EXPECT_EQ(ui().pendingWakes(), 0u);
}

// A pointer resting over the screen raycasts again only when something that decides hits changed; then hover
// follows the change under the still pointer.
enum class Change { Moved, ParentTurned, Shrunk, NotATarget, GraphicOff, ObjectOff, Covered, FaderBlocks, CanvasOff,
                    Masked, Destroyed };

// Reuses the button fixture and runs the same test body once for each kind of change.
class UiHoverRestTest : public UiButtonTest, public ::testing::WithParamInterface<Change> {
protected:
    // Makes exactly one change that takes the button out from under a pointer at (150, 150). The
    // switch has no default, so a new kind of change needs its own case here.
    void apply(Change c) {
        SceneObject& o = button->owner();
        switch (c) {
            case Change::Moved: UiRect::of(o).setAnchoredPosition({400, 100}); break;
            // Nothing on the button itself changes; only an ancestor's rotation moves it on the
            // screen.
            case Change::ParentTurned: canvas->owner().setLocalEulerAngles({0, 0, 90}); break;
            case Change::Shrunk: UiRect::of(o).setSizeDelta({20, 20}); break;
            case Change::NotATarget: image->setRaycastTarget(false); break;
            case Change::GraphicOff: image->setEnabled(false); break;
            case Change::ObjectOff: o.setActive(false); break;
            case Change::Covered: makeImage("cover", canvas->owner(), 0, 0, 1080, 1920); break;
            case Change::FaderBlocks: canvas->owner().addComponent<GroupFader>()->setBlocksRaycasts(false); break;
            case Change::CanvasOff: canvas->setEnabled(false); break;
            case Change::Masked: {
                // The mask covers 500 to 600 on both axes, so the pointer is outside it and the
                // button under it can no longer be hit there.
                SceneObject& m = makeBox("mask", canvas->owner(), 500, 500, 100, 100);
                m.addComponent<RectMask>();
                o.setParent(&m);
                break;
            }
            case Change::Destroyed: engine.destroyNow(&o); break;
        }
    }
};

TEST_P(UiHoverRestTest, StillPointerRaycastsOnlyAfterAChange) {
    mouseMove({150, 150});
    // Kept as a plain address for comparison. In the Destroyed case the object is gone by the last
    // checks, so it must not be dereferenced there.
    SceneObject* over = &button->owner();
    ASSERT_EQ(events().pointer(PointerEvent::kMouseLeftId)->pointerEnter.get(), over);
    frame();  // the hover tint was a change too: the next frame looks again
    UiRaycaster& rc = events().raycaster();
    // The baseline is taken after the extra frame above; taken earlier, it would miss the raycast
    // caused by the hover tint.
    const std::uint64_t casts = rc.raycastCount();
    frames(5);
    EXPECT_EQ(rc.raycastCount(), casts) << "nothing changed under the pointer";
    apply(GetParam());
    frame();
    EXPECT_GT(rc.raycastCount(), casts);
    const PointerEvent* mouse = events().pointer(PointerEvent::kMouseLeftId);
    EXPECT_NE(mouse->pointerEnter.get(), over) << "hover left the button";
    // The button went with its object in the Destroyed case, so its state cannot be read.
    if (GetParam() != Change::Destroyed) {
        EXPECT_NE(button->currentSelectionState(), SelectionState::Highlighted);
    }
}

// A value added to the enum is tested only once it is listed here too.
INSTANTIATE_TEST_SUITE_P(Cases, UiHoverRestTest,
                         ::testing::Values(Change::Moved, Change::ParentTurned, Change::Shrunk, Change::NotATarget,
                                           Change::GraphicOff, Change::ObjectOff, Change::Covered, Change::FaderBlocks,
                                           Change::CanvasOff, Change::Masked, Change::Destroyed));

}  // namespace
}  // namespace quarn::rt::test
