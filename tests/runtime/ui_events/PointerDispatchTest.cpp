/*
 * Runs scripted mouse and touch input through the event system and compares the handler calls it
 * causes with an exact, ordered list. Recorder components on the target boxes append entries such
 * as "button:down" to one log shared by the fixture, so a test sees the order across objects as
 * well as the calls themselves. Tests that care about a later step clear the log once the setup
 * events are in it. The last tests call the static dispatch functions directly, and cover handlers
 * that throw, are disabled or destroy objects in the middle of an event.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include "EventTestSupport.h"
#include "runtime/core/Log.h"
#include "runtime/input/InputScript.h"

namespace quarn::rt::test {
namespace {

using Events = std::vector<std::string>;

// The log is handed to the recorders by address, so all targets of one test write into the same
// list and their relative order can be compared.
class UiPointerTest : public UiEventTest {
protected:
    // The base fixture is set up first because the canvas is made with its helper; tests then hang
    // their objects under canvas->owner().
    void SetUp() override {
        UiEventTest::SetUp();
        canvas = &makeCanvas();
    }
    // A box with a tap recorder (and a drag recorder when asked) at screen (x, y), 100 x 100.
    SceneObject& target(const std::string& name, SceneObject& parent, float x, float y, bool drag = false) {
        // The position is relative to the parent, so it equals the screen position only under a
        // parent that itself starts at (0, 0), as the canvas and the lists here do.
        SceneObject& o = makeImage(name, parent, x, y, 100, 100);
        o.addComponent<TapRecorder>(&log);
        if (drag) o.addComponent<DragRecorder>(&log);
        return o;
    }
    Canvas* canvas = nullptr;
    Log_t log;
};

TEST_F(UiPointerTest, MouseTapSendsEnterDownUpClick) {
    SceneObject& button = target("button", canvas->owner(), 100, 100);
    mouseMove({150, 150});
    mouseDown({150, 150});
    mouseUp({150, 150});
    EXPECT_EQ(log, (Events{"button:enter", "button:down", "button:up", "button:click"}));

    // The recorder keeps the event it got with its last click, so these fields show the state
    // during the click, before the release cleared anything.
    const PointerEvent& e = button.getComponent<TapRecorder>()->lastClick;
    EXPECT_EQ(e.pointerId, PointerEvent::kMouseLeftId);
    EXPECT_EQ(e.button, PointerButton::Left);
    EXPECT_EQ(e.pointerPress.get(), &button);
    EXPECT_EQ(e.pointerEnter.get(), &button);
    EXPECT_EQ(e.pointerCurrentRaycast.object.get(), &button);
    EXPECT_EQ(e.pressPosition, Vector2(150, 150));
    EXPECT_EQ(e.clickCount, 1);
    EXPECT_TRUE(e.eligibleForClick);
    EXPECT_FALSE(e.dragging);
    // After the release the pressed object is gone, the hover stays.
    const PointerEvent* live = events().pointer(PointerEvent::kMouseLeftId);
    // An assertion, not an expectation, because the next lines read through the pointer and would
    // crash on null.
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->pointerPress.get(), nullptr);
    EXPECT_EQ(live->lastPress.get(), &button);
    EXPECT_TRUE(events().isPointerOverUi());
}

TEST_F(UiPointerTest, TouchTapSendsEnterDownUpClickExitAndLeavesNoMouseHover) {
    SceneObject& button = target("button", canvas->owner(), 100, 100);
    // Touch ids are used as pointer ids, so the finger is looked up as pointer 3 below, apart from
    // the mouse.
    touch(3, TouchPhase::Began, {150, 150});
    EXPECT_EQ(log, (Events{"button:enter", "button:down"}));
    EXPECT_NE(events().pointer(3), nullptr);
    touch(3, TouchPhase::Ended, {150, 150});
    EXPECT_EQ(log, (Events{"button:enter", "button:down", "button:up", "button:click", "button:exit"}));
    EXPECT_EQ(button.getComponent<TapRecorder>()->lastClick.pointerId, 3);
    // A finger that has lifted has no hover to keep: its exit is sent and its pointer record is
    // dropped, unlike the mouse record, which stays after a release.
    EXPECT_EQ(events().pointer(3), nullptr);

    // The first touch moved and pressed the mouse too; the mouse must not come back as a second pointer.
    frames(3);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_FALSE(events().isPointerOverUi());
}

TEST_F(UiPointerTest, ScriptedTimelineDrivesTheSameSequence) {
    target("button", canvas->owner(), 100, 100);
    // A time with a plus sign counts from the line before it: 0.30 + 0.1 puts the end of the touch
    // at 0.40 s. The frame counts below stop between the steps at 60 frames a second, so 9 frames
    // reach 0.15 s, after the press at 0.10 and before the release at 0.20.
    input().scheduleScript(InputScript::parse("0.10 down 150 150\n"
                                              "0.20 up 150 150\n"
                                              "0.30 touch 1 began 160 160\n"
                                              "+0.1 touch 1 ended 160 160\n"));
    frames(9);  // 0.15 s
    EXPECT_EQ(log, (Events{"button:enter", "button:down"}));
    frames(6);  // 0.25 s
    EXPECT_EQ(log, (Events{"button:enter", "button:down", "button:up", "button:click"}));
    frames(12);  // 0.45 s: the finger is a pointer of its own, with its own hover
    // The second enter comes from the finger although the mouse still hovers the button, and the
    // exit at the end is the finger's too; the mouse has sent none.
    EXPECT_EQ(log, (Events{"button:enter", "button:down", "button:up", "button:click", "button:enter", "button:down",
                           "button:up", "button:click", "button:exit"}));
}

TEST_F(UiPointerTest, CancelledTouchReleasesWithoutClick) {
    target("button", canvas->owner(), 100, 100);
    touch(0, TouchPhase::Began, {150, 150});
    touch(0, TouchPhase::Canceled, {150, 150});
    // A cancelled touch still sends up and exit, so a handler that showed a pressed state can undo
    // it, but no click.
    EXPECT_EQ(log, (Events{"button:enter", "button:down", "button:up", "button:exit"}));
}

TEST_F(UiPointerTest, PressAndReleaseInOneFrameStillClick) {
    target("button", canvas->owner(), 100, 100);
    // The inject calls only queue input; the single frame() below has to work through both and
    // must not collapse press and release into nothing.
    input().injectMouseDown(0, {150, 150});
    input().injectMouseUp(0, {150, 150});
    frame();
    EXPECT_EQ(log, (Events{"button:enter", "button:down", "button:up", "button:click"}));
}

TEST_F(UiPointerTest, PressAndReleaseAtTwoPointsInOneFrameActLikeASwipe) {
    target("a", canvas->owner(), 100, 100, true);
    target("b", canvas->owner(), 300, 100);
    // Box a spans x 100 to 200 and b 300 to 400. The press lands on a, the stop at 250 is between
    // them and the release is on b.
    input().injectMouseDown(0, {150, 150});
    input().injectMouseMove({250, 150});
    input().injectMouseUp(0, {350, 150});
    frame();
    // The stop between the boxes leaves no trace: one drag step covers the whole way to the
    // release point. Hover has moved to b by then, yet the drag and the up still go to a, which
    // took the press.
    EXPECT_EQ(log, (Events{"a:enter", "a:down", "a:initdrag", "a:exit", "b:enter", "a:begindrag", "a:drag", "a:up",
                           "a:enddrag"}));
}

TEST_F(UiPointerTest, DragPastThresholdSendsDragSequenceAndNoClick) {
    SceneObject& item = target("item", canvas->owner(), 100, 100, true);
    mouseDown({150, 150});
    // Drops the enter, down and initdrag entries of the press, so the log holds just what the
    // moves cause.
    log.clear();
    mouseMove({155, 150});  // 5 px: still a press
    mouseMove({160, 150});  // exactly the threshold: still a press
    EXPECT_TRUE(log.empty());
    mouseMove({160.5f, 150});  // past it
    mouseMove({170, 150});
    mouseUp({170, 150});
    // The first drag step comes in the same frame as begindrag. Here the dragged object is also
    // the pressed one, so its up waits for the release and comes before enddrag.
    EXPECT_EQ(log, (Events{"item:begindrag", "item:drag", "item:drag", "item:up", "item:enddrag"}));
    // Drag steps carry the movement since the previous event.
    auto& deltas = item.getComponent<DragRecorder>()->dragDeltas;
    ASSERT_EQ(deltas.size(), 2u);
    // Measured from the last move at 160, not from the press at 150: 160.5 - 160 = 0.5, then 170 -
    // 160.5 = 9.5. The distance used up by the threshold is therefore not in the deltas.
    EXPECT_FLOAT_EQ(deltas[0].x, 0.5f);
    EXPECT_FLOAT_EQ(deltas[1].x, 9.5f);
}

TEST_F(UiPointerTest, PressSendsInitializePotentialDragToTheNearestDragHandler) {
    // The list has a drag recorder but no tap recorder, and the row the reverse, so press and drag
    // must find different objects.
    SceneObject& list = makeImage("list", canvas->owner(), 0, 0, 500, 500);
    list.addComponent<DragRecorder>(&log);
    target("row", list, 100, 100);
    mouseDown({150, 150});
    EXPECT_EQ(log, (Events{"row:enter", "row:down", "list:initdrag"}));
    const PointerEvent* p = events().pointer(PointerEvent::kMouseLeftId);
    // The press and drag targets are stored separately in the same event: the row for up and
    // click, the list for the drag steps.
    EXPECT_EQ(p->pointerPress.get(), list.find("row"));
    EXPECT_EQ(p->pointerDrag.get(), &list);
}

TEST_F(UiPointerTest, DragOfAParentReleasesThePressedChildAtOnce) {
    SceneObject& list = makeImage("list", canvas->owner(), 0, 0, 500, 500);
    list.addComponent<DragRecorder>(&log);
    target("row", list, 100, 100);
    mouseDown({150, 150});
    log.clear();
    // 30 pixels is past the threshold of 10 but still over the row, which spans y 100 to 200, so
    // the row's up comes from the drag beginning and not from the pointer leaving.
    mouseMove({150, 180});
    EXPECT_EQ(log, (Events{"list:begindrag", "row:up", "list:drag"}));
    mouseMove({150, 170});
    mouseUp({150, 170});  // over the row again: no click, and no second up
    EXPECT_EQ(log, (Events{"list:begindrag", "row:up", "list:drag", "list:drag", "list:enddrag"}));
}

// Neither box handles drags, so moving 200 pixels starts none. The up goes to a, where the press
// was, and b, under the pointer at the release, gets neither an up nor a click.
TEST_F(UiPointerTest, ReleaseOffThePressedObjectGoesToItWithoutClick) {
    target("a", canvas->owner(), 100, 100);
    target("b", canvas->owner(), 300, 100);
    mouseDown({150, 150});
    mouseMove({350, 150});
    mouseUp({350, 150});
    EXPECT_EQ(log, (Events{"a:enter", "a:down", "a:exit", "b:enter", "a:up"}));
}

TEST_F(UiPointerTest, ClickGoesToTheClickHandlerAboveTheHitWhenItWasPressed) {
    // The hit object handles nothing; its parent takes the click.
    SceneObject& panel = target("panel", canvas->owner(), 100, 100);
    // The label spans 110 to 160 on the screen, so the point (120, 120) hits it first and the
    // search for handlers has to climb to the panel.
    makeImage("label", panel, 10, 10, 50, 50);
    mouseDown({120, 120});
    mouseUp({120, 120});
    EXPECT_EQ(log, (Events{"panel:enter", "panel:down", "panel:up", "panel:click"}));
}

TEST_F(UiPointerTest, EnterAndExitFollowThePointerWhileDraggingAcrossObjects) {
    SceneObject& list = makeImage("list", canvas->owner(), 0, 0, 600, 300);
    list.addComponent<TapRecorder>(&log);
    list.addComponent<DragRecorder>(&log);
    target("a", list, 100, 100);
    target("b", list, 300, 100);
    mouseDown({150, 150});
    // Enter goes to the hit object and then to its ancestors, while down stops at the first object
    // that handles it; the list therefore gets an enter but no down.
    EXPECT_EQ(log, (Events{"a:enter", "list:enter", "a:down", "list:initdrag"}));
    log.clear();
    mouseMove({250, 150});  // drag begins over the list between a and b
    mouseMove({350, 150});  // onto b
    mouseMove({700, 150});  // off everything
    // The pointer is over nothing now, and still the list gets its last drag step and its enddrag.
    // It gets no up, because the press belonged to a.
    mouseUp({700, 150});
    // Each frame: hover first, then the drag.
    EXPECT_EQ(log, (Events{"a:exit", "list:begindrag", "a:up", "list:drag", "b:enter", "list:drag", "b:exit",
                           "list:exit", "list:drag", "list:enddrag"}));
}

TEST_F(UiPointerTest, HoverChainEntersAndExitsEveryObjectThatGainsOrLosesHover) {
    SceneObject& outer = target("outer", canvas->owner(), 0, 0, false);
    // The helper makes 100 x 100 boxes; the outer one is enlarged so that left (x 0 to 100) and
    // right (x 200 to 300) both lie inside it.
    UiRect::of(outer).setSizeDelta({400, 400});
    SceneObject& left = target("left", outer, 0, 0);
    SceneObject& inner = target("inner", left, 10, 10);
    UiRect::of(inner).setSizeDelta({50, 50});
    target("right", outer, 200, 0);
    mouseMove({20, 20});
    EXPECT_EQ(log, (Events{"inner:enter", "left:enter", "outer:enter"}));
    log.clear();
    mouseMove({250, 50});
    // Outer is an ancestor of both the old and the new hit, so it keeps its hover and gets neither
    // an exit nor an enter.
    EXPECT_EQ(log, (Events{"inner:exit", "left:exit", "right:enter"}));
    const PointerEvent* p = events().pointer(PointerEvent::kMouseLeftId);
    // Everything up to the scene root is hovered, the canvas too: what stayed, then what was gained.
    ASSERT_EQ(p->hovered.size(), 3u);
    EXPECT_EQ(p->hovered[0].get(), &outer);
    EXPECT_EQ(p->hovered[1].get(), &canvas->owner());
    EXPECT_EQ(p->hovered[2].get(), outer.find("right"));
    log.clear();
    mouseMove({1000, 1000});
    EXPECT_EQ(log, (Events{"right:exit", "outer:exit"}));
    // The pointer read before this move is still good: the mouse keeps one record, which is
    // updated in place from move to move.
    EXPECT_TRUE(p->hovered.empty());
}

TEST_F(UiPointerTest, EachTouchIsItsOwnPointer) {
    target("a", canvas->owner(), 100, 100);
    target("b", canvas->owner(), 300, 100);
    // Both fingers land in the same frame, and each must keep its own press target. They lift in
    // the reverse order to show that one release leaves the other press alone.
    input().injectTouch(0, TouchPhase::Began, {150, 150});
    input().injectTouch(1, TouchPhase::Began, {350, 150});
    frame();
    EXPECT_EQ(events().pointer(0)->pointerPress.get()->name(), "a");
    EXPECT_EQ(events().pointer(1)->pointerPress.get()->name(), "b");
    touch(1, TouchPhase::Ended, {350, 150});
    touch(0, TouchPhase::Ended, {150, 150});
    EXPECT_EQ(log, (Events{"a:enter", "a:down", "b:enter", "b:down", "b:up", "b:click", "b:exit", "a:up", "a:click",
                           "a:exit"}));
}

TEST_F(UiPointerTest, QuickSecondPressOfTheSameObjectCountsTwoClicks) {
    SceneObject& button = target("button", canvas->owner(), 100, 100);
    auto* rec = button.getComponent<TapRecorder>();
    mouseDown({150, 150});
    mouseUp({150, 150});
    mouseDown({150, 150});
    mouseUp({150, 150});
    EXPECT_EQ(rec->lastClick.clickCount, 2);
    // The pause is what resets the count; the position and the object are the same as before.
    frames(30);  // half a second later: a new single click
    mouseDown({150, 150});
    mouseUp({150, 150});
    EXPECT_EQ(rec->lastClick.clickCount, 1);
}

// One row of the table below: the threshold to set, how far the pointer moves from the press, and
// whether a drag must begin. A move of exactly the threshold counts as no drag.
struct ThresholdCase {
    float threshold;
    float move;
    bool drags;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << "threshold " << c.threshold << ", move " << c.move; }

class UiDragThresholdTest : public UiPointerTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(UiDragThresholdTest, DragBeginsOnlyPastTheThreshold) {
    const ThresholdCase c = GetParam();
    events().setDragThreshold(c.threshold);
    target("item", canvas->owner(), 100, 100, true);
    mouseDown({120, 120});
    // The factors 0.6 and 0.8 give a step of length 1, so the distance equals the move. With 10.5
    // the steps are 6.3 and 8.4, both under the threshold of 10, and a drag still begins: the
    // straight distance counts, not the larger axis.
    mouseMove({120 + c.move * 0.6f, 120 + c.move * 0.8f});  // diagonal, `move` pixels from the press
    bool began = false;
    for (const std::string& s : log) began = began || s == "item:begindrag";
    EXPECT_EQ(began, c.drags) << "threshold " << c.threshold << ", moved " << c.move;
}

INSTANTIATE_TEST_SUITE_P(Cases, UiDragThresholdTest,
                         ::testing::Values(ThresholdCase{10, 9.9f, false}, ThresholdCase{10, 10.0f, false},
                                           ThresholdCase{10, 10.5f, true}, ThresholdCase{5, 6, true},
                                           ThresholdCase{0, 0.5f, true}, ThresholdCase{25, 20, false}));

TEST_F(UiPointerTest, DragThresholdRejectsNonsense) {
    EXPECT_THROW(events().setDragThreshold(-1), std::invalid_argument);
    // NaN compares false with everything, so a plain test for a negative value would let it in; it
    // has to be refused on its own.
    EXPECT_THROW(events().setDragThreshold(std::nanf("")), std::invalid_argument);
    // A refused value leaves the earlier threshold in force, here the default of 10. Zero is
    // accepted, as the table above shows.
    EXPECT_FLOAT_EQ(events().dragThreshold(), 10.0f);
}

// A drag handler that wants to drag at once, without waiting for the threshold.
class EagerDrag : public DragRecorder {
    QUARN_OBJECT(EagerDrag, DragRecorder)
public:
    using DragRecorder::DragRecorder;
    // The event passed in is the one the drag is later judged by, so clearing the flag here holds
    // for the whole press. The base call then writes the usual initdrag entry.
    void onInitializePotentialDrag(PointerEvent& e) override {
        e.useDragThreshold = false;
        DragRecorder::onInitializePotentialDrag(e);
    }
};

TEST_F(UiPointerTest, InitializePotentialDragMayTurnTheThresholdOff) {
    SceneObject& item = makeImage("item", canvas->owner(), 100, 100, 100, 100);
    item.addComponent<EagerDrag>(&log);
    mouseDown({150, 150});
    // One pixel, far under the default threshold of 10, is enough here. The item has no tap
    // recorder, so enter and down do not show up in the log.
    mouseMove({151, 150});
    EXPECT_EQ(log, (Events{"item:initdrag", "item:begindrag", "item:drag"}));
}

// Counts clicks; optionally throws from the handler.
class ClickCounter : public Component, public PointerClickHandler {
    QUARN_OBJECT(ClickCounter, Component)
public:
    ClickCounter() = default;
    explicit ClickCounter(bool fail) : fail(fail) {}
    bool fail = false;
    int clicks = 0;
    void onPointerClick(PointerEvent&) override {
        // Counted before the throw, so a failing handler can still be shown to have been called.
        ++clicks;
        if (fail) throw std::runtime_error("listener broke");
    }
};

TEST_F(UiPointerTest, ExecuteCallsEveryActiveHandlerOnTheObjectAndLogsFailures) {
    SceneObject& o = makeImage("o", canvas->owner(), 0, 0, 10, 10);
    // The failing handler is added first, so the count of the third one proves that an exception
    // does not stop the handlers after it.
    auto* failing = o.addComponent<ClickCounter>(true);
    auto* disabled = o.addComponent<ClickCounter>();
    auto* fine = o.addComponent<ClickCounter>();
    disabled->setEnabled(false);
    PointerEvent e;
    // Must exist before execute runs in order to catch the message that is logged instead of the
    // exception reaching the caller.
    LogCapture capture;
    EXPECT_TRUE(EventSystem::execute<PointerClickHandler>(o, e));
    EXPECT_EQ(failing->clicks, 1);
    EXPECT_EQ(disabled->clicks, 0);
    EXPECT_EQ(fine->clicks, 1);
    EXPECT_TRUE(capture.contains("ClickCounter on 'o' failed in pointer click: listener broke"));
    // False means that no handler of that type was found on the object; the result above is true
    // even though one handler failed.
    EXPECT_FALSE(EventSystem::execute<PointerDownHandler>(o, e));
}

TEST_F(UiPointerTest, ExecuteHierarchyFindsTheNearestHandlerAbove) {
    SceneObject& top = makeImage("top", canvas->owner(), 0, 0, 10, 10);
    auto* counter = top.addComponent<ClickCounter>();
    // Plain boxes without components of their own, so the search from the leaf has to pass two
    // objects before it reaches a handler.
    SceneObject& mid = makeBox("mid", top, 0, 0, 10, 10);
    SceneObject& leaf = makeBox("leaf", mid, 0, 0, 10, 10);
    PointerEvent e;
    EXPECT_EQ(EventSystem::executeHierarchy<PointerClickHandler>(leaf, e), &top);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(EventSystem::getEventHandler<PointerClickHandler>(&leaf), &top);
    EXPECT_EQ(EventSystem::getEventHandler<PointerDownHandler>(&leaf), nullptr);
    EXPECT_EQ(EventSystem::executeHierarchy<PointerDownHandler>(leaf, e), nullptr);
    counter->setEnabled(false);
    // A disabled handler counts as absent, and with nothing further up the search ends in null.
    EXPECT_EQ(EventSystem::getEventHandler<PointerClickHandler>(&leaf), nullptr);
}

class WheelRecorder : public Component, public ScrollHandler {
    QUARN_OBJECT(WheelRecorder, Component)
public:
    Vector2 total;
    // Sums the deltas, so a scroll delivered twice would show as a doubled total.
    void onScroll(PointerEvent& e) override { total += e.scrollDelta; }
};

TEST_F(UiPointerTest, WheelScrollGoesUpTheHierarchyFromTheObjectUnderTheMouse) {
    SceneObject& list = makeImage("list", canvas->owner(), 0, 0, 400, 400);
    auto* wheel = list.addComponent<WheelRecorder>();
    makeImage("row", list, 0, 0, 100, 100);
    // The move and the wheel step arrive in one frame, so the scroll has to use the position from
    // that same frame. The row under the mouse has no scroll handler and passes it up to the list.
    input().injectMouseMove({50, 50});
    input().injectScroll({0, -2});
    frame();
    EXPECT_EQ(wheel->total, Vector2(0, -2));
}


// Destroys an object from inside a handler: the rest of the event must carry on without it.
class Destroyer : public Component, public PointerDownHandler, public PointerExitHandler {
    QUARN_OBJECT(Destroyer, Component)
public:
    Destroyer() = default;
    Destroyer(SceneObject* onDown, SceneObject* onExit) : onDown(onDown), onExit(onExit) {}
    // Held as Ref and read through get() at the moment of the event; null, whether passed in or
    // found then, means there is nothing to destroy.
    Ref<SceneObject> onDown, onExit;
    void onPointerDown(PointerEvent&) override {
        if (SceneObject* o = onDown.get()) Engine::current().destroyNow(o);
    }
    void onPointerExit(PointerEvent&) override {
        if (SceneObject* o = onExit.get()) Engine::current().destroyNow(o);
    }
};

TEST_F(UiPointerTest, HandlersMayDestroyObjectsOfTheEventInProgress) {
    // Outer handles drags, so a press that went on after inner was destroyed would show up as
    // outer:initdrag.
    SceneObject& outer = target("outer", canvas->owner(), 0, 0, true);
    UiRect::of(outer).setSizeDelta({400, 400});
    SceneObject& inner = target("inner", outer, 100, 100);
    // Pressing the inner object destroys it at once: the press is void (no drag, up or click for anyone); the
    // pointer then simply hovers what is left.
    inner.addComponent<Destroyer>(&inner, nullptr);
    mouseDown({150, 150});
    mouseMove({150, 200});
    mouseUp({150, 200});
    EXPECT_EQ(log, (Events{"inner:enter", "outer:enter", "inner:down"}));
    // Leaving the outer object destroys the whole tree from its exit handler.
    log.clear();
    // The tap recorder was added earlier than this component, so its exit entry is written before
    // the tree goes.
    outer.addComponent<Destroyer>(nullptr, &outer);
    mouseMove({700, 700});
    EXPECT_EQ(log, (Events{"outer:exit"}));
    mouseMove({150, 150});
    // The pointer is back where outer used to be; a stale hit or hover would add a second entry.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(events().isPointerOverUi());
}

}  // namespace
}  // namespace quarn::rt::test
