// The picker wheel through real frames and real drags: where Init puts the items and what it numbers them,
// the wrap-around at both ends, the active range, the drag step and its truncation, inertia, glide and the end
// event, and the renumbering after all updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScrollTestSupport.h"
#include "layer/ui/scroll/UIControlScrollFlow.h"
#include "layer/ui/scroll/UIControlScrollFlowItem.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/ui/TextLabel.h"

namespace quarn::test {
namespace {

using Item = UIControlScrollFlowItem;

// A wheel of 300 x 600 at screen (100, 100) whose image takes the pointer, items made under its own rect from an
// inactive template (a rect, an item and a label that the pointer goes through). The curve is the straight line
// from 1 at v = 0 to 0 at v = 100, so an item's local y is (1 − v / 100) × Width within that range.
class WheelTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        makeWheel("select_ones_place");
    }

    void makeWheel(const std::string& name) {
        rt::SceneObject& w = makeImage(name, canvas->owner(), 100, 100, 300, 600);
        wheel = w.addComponent<UIControlScrollFlow>();
        wheel->itemParent = &rt::UiRect::of(w);
        wheel->positionCurve = rt::KeyframeCurve::linear(0.0f, 1.0f, 1.0f, 0.0f);
        rt::SceneObject& t = makeBox("template", canvas->owner(), 0, 0, 200, 60);
        t.addComponent<Item>();
        t.addComponent<rt::TextLabel>()->setRaycastTarget(false);
        t.setActive(false);
        wheel->itemTemplate = &t;
        wheel->scrollEndEvent.addListener([this] { ++endEvents; });
    }

    Item& item(int k) const { return *wheel->items.at(k); }
    std::vector<int> values() const {
        std::vector<int> v;
        for (int k = 0; k < wheel->items.size(); ++k) v.push_back(item(k).value());
        return v;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (int k = 0; k < wheel->items.size(); ++k) t.push_back(item(k).label()->text());
        return t;
    }
    std::vector<bool> active() const {
        std::vector<bool> a;
        for (int k = 0; k < wheel->items.size(); ++k) a.push_back(item(k).owner().activeSelf());
        return a;
    }
    // The curve holds its end values outside 0 .. 1.
    float curveY(int v) const { return (1.0f - std::clamp(float(v) / 100.0f, 0.0f, 1.0f)) * wheel->width; }

    // Press on the wheel and move up 11 pixels: the drag begins there with one step of s(11) = 2.
    void startDragUp() { beginDrag({250, 300}, {0, 1}); }

    UIControlScrollFlow* wheel = nullptr;
    int endEvents = 0;
};

TEST_F(WheelTest, InitPlacesTheItemsFromTheStartValueAndTheFirstUpwardStepWrapsTheFiveAboveNinetyFive) {
    wheel->init(472);
    EXPECT_EQ(values(), (std::vector<int>{1, 21, 41, 61, 81, 101, 121, 141, 161, 181}));
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true, true, true, false, false, false, false, false}));
    EXPECT_FLOAT_EQ(item(1).owner().localPosition().y, curveY(21));
    EXPECT_EQ(item(1).toMiddle, 24);
    // 41 is nearest the middle (45); 50 was the running minimum to beat.
    EXPECT_EQ(wheel->currentItem.get(), &item(2));
    EXPECT_EQ(wheel->currentIndex, 2);
    EXPECT_EQ(wheel->minToMiddle, 100);
    EXPECT_EQ(wheel->itemDown.get(), &item(0));
    EXPECT_EQ(wheel->itemUp.get(), &item(9));

    startDragUp();
    // Every item moved up by 2; the five above 95 then lined up below the lowest, the highest first. Their
    // place and activity wait for their next Drag.
    EXPECT_EQ(values(), (std::vector<int>{3, 23, 43, 63, 83, -97, -77, -57, -37, -17}));
    EXPECT_EQ(wheel->itemUp.get(), &item(4));
    EXPECT_EQ(wheel->itemDown.get(), &item(5));
    EXPECT_FALSE(item(9).owner().activeSelf());
    EXPECT_FLOAT_EQ(item(9).owner().localPosition().y, curveY(183));
    EXPECT_EQ(wheel->stepCount, 1);
    EXPECT_EQ(wheel->lastStep(), 2);

    // Ten more pixels (a step of 2) put the wrapped items on the curve: -15 is still outside, -95 too.
    dragSteps({0, 10}, 1);
    EXPECT_EQ(values(), (std::vector<int>{5, 25, 45, 65, 85, -95, -75, -55, -35, -15}));
    EXPECT_FLOAT_EQ(item(9).owner().localPosition().y, curveY(-15));
    EXPECT_FALSE(item(9).owner().activeSelf());
    EXPECT_EQ(wheel->currentItem.get(), &item(2));
    EXPECT_EQ(item(2).toMiddle, 0);
}

TEST_F(WheelTest, ADownwardStepWrapsTheItemsAtMinusSixOrLowerAboveTheHighest) {
    wheel->startValue = -9;
    wheel->init(0);  // -9, 11, ..., 171
    beginDrag({250, 500}, {0, -1});  // s(-11) = -2
    // -11 went past -6: it lines up one step above the highest (169).
    EXPECT_EQ(values(), (std::vector<int>{189, 9, 29, 49, 69, 89, 109, 129, 149, 169}));
    EXPECT_EQ(wheel->itemUp.get(), &item(0));
    EXPECT_EQ(wheel->itemDown.get(), &item(1));
}

TEST_F(WheelTest, AnItemIsActiveFromMinusTenToOneHundredInclusive) {
    const struct {
        int v;
        bool active;
    } cases[] = {{-11, false}, {-10, true}, {100, true}, {101, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        wheel->itemCount = 1;
        wheel->startValue = c.v;
        wheel->init(0);
        EXPECT_EQ(item(0).value(), c.v);
        EXPECT_EQ(item(0).owner().activeSelf(), c.active);
        frame();  // the previous round's items go at the end of the frame
    }
    // Crossing the bound by a drag step: at 100 + 2 the item leaves the range, and then, above 95, wraps to
    // below the lowest item, itself: 102 − 20. Its activity waits for its next Drag.
    wheel->startValue = 100;
    wheel->init(0);
    startDragUp();
    EXPECT_EQ(item(0).value(), 82);
    EXPECT_FALSE(item(0).owner().activeSelf());
}

TEST_F(WheelTest, ItemsShrinkAndFadeAwayFromTheMiddle) {
    wheel->itemCount = 4;
    wheel->startValue = 45;
    wheel->addValue = 10;  // ToMiddle 0, 10, 20, 30
    wheel->init(0);
    const struct {
        float scale, r, g, b, a;
    } expected[] = {
        {1.0f, 255.0f / 255, 155.0f / 255, 81.0f / 255, 1.0f},
        {1.0f - 10.0f / 30, (179 + 76 * (1 - 10.0f / 15)) / 255, (179 - 24 * (1 - 10.0f / 15)) / 255,
         (179 - 98 * (1 - 10.0f / 15)) / 255, 1 - 10.0f / 150},
        {0.5f, 179.0f / 255, 179.0f / 255, 179.0f / 255, 1 - 20.0f / 150},
        {0.5f, 179.0f / 255, 179.0f / 255, 179.0f / 255, 0.8f},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto& e = expected[k];
        EXPECT_FLOAT_EQ(item(k).owner().localScale().x, e.scale);
        EXPECT_FLOAT_EQ(item(k).owner().localScale().z, e.scale);
        const rt::Color c = item(k).label()->color();
        EXPECT_FLOAT_EQ(c.r, e.r);
        EXPECT_FLOAT_EQ(c.g, e.g);
        EXPECT_FLOAT_EQ(c.b, e.b);
        EXPECT_FLOAT_EQ(c.a, e.a);
    }
}

// Init's numbering by the wheel's object name, for 472 (hundreds 4, tens 7, ones 2): item k shows
// k − 3 + the digit, wrapped once into 0 .. 9; a wheel of any other name shows k − 3 wrapped and leaves
// currentNum alone.
TEST_F(WheelTest, EachDigitNameStartsAtItsDigitAndOtherNamesAtZero) {
    const struct {
        const char* name;
        int currentNum;
        std::vector<std::string> texts;
    } cases[] = {
        {"select_ones_place", 2, {"9", "0", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"select_tens_place", 7, {"4", "5", "6", "7", "8", "9", "0", "1", "2", "3"}},
        {"select_hundreds_place", 4, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {"wheel", 6, {"7", "8", "9", "0", "1", "2", "3", "4", "5", "6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeWheel(c.name);
        wheel->currentNum = 6;
        wheel->init(472);
        EXPECT_EQ(wheel->currentNum, c.currentNum);
        EXPECT_EQ(texts(), c.texts);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(item(k).owner().name(), c.texts[std::size_t(k)]);
    }
}

// Calls Init in its update hook, after the wheel's own update, and records the texts Init gave.
class LateInit : public rt::Component {
    QUARN_OBJECT(LateInit, rt::Component)
public:
    UIControlScrollFlow* wheel = nullptr;
    std::vector<std::string> seen;
    void onUpdate() override {
        if (!seen.empty()) return;
        wheel->init(472);
        for (int i = 0; i < wheel->items.size(); ++i) seen.push_back(wheel->items.at(i)->label()->text());
    }
};

TEST_F(WheelTest, RenumberingRunsAfterAllUpdatesAndCountsOnFromTheCurrentItem) {
    auto* init = canvas->owner().addComponent<LateInit>();
    init->wheel = wheel;
    frame();
    // Init numbered the items 9, 0, 1, ... by creation (v 1, 21, ..., 181); the current item (k = 2, v 41)
    // shows 1.
    EXPECT_EQ(init->seen, (std::vector<std::string>{"9", "0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    // After all updates of that frame, by v from the largest: the numbers count up from the current item's 1
    // (at rank 7) one per rank towards smaller v, wrapping once.
    EXPECT_EQ(texts(), (std::vector<std::string>{"3", "2", "1", "0", "9", "8", "7", "6", "5", "4"}));
    EXPECT_EQ(wheel->middleIndex, 7);
    for (int j = 0; j < 10; ++j) EXPECT_EQ(wheel->owner().child(j), &item(9 - j).owner()) << j;

    // A step that wraps five items changes the order but not the numbers: they travel with their items.
    startDragUp();  // values 3, 23, 43, 63, 83, -97, -77, -57, -37, -17
    EXPECT_EQ(texts(), (std::vector<std::string>{"3", "2", "1", "0", "9", "8", "7", "6", "5", "4"}));
    EXPECT_EQ(wheel->middleIndex, 2);
    const int order[] = {4, 3, 2, 1, 0, 9, 8, 7, 6, 5};  // the item with the smallest v is drawn last
    for (int j = 0; j < 10; ++j) EXPECT_EQ(wheel->owner().child(j), &item(order[j]).owner()) << j;
    EXPECT_EQ(wheel->currentSelectedNumber(), 1);

    // Frames in which nothing changed do not renumber again.
    frame();
    const auto passes = wheel->renumberCount();
    frames(3);
    EXPECT_EQ(wheel->renumberCount(), passes);
    // A text or an order changed by someone else is put right in the next frame.
    item(0).label()->setText("x");
    item(5).owner().setSiblingIndex(0);
    frame();
    EXPECT_EQ(item(0).label()->text(), "3");
    EXPECT_EQ(wheel->owner().child(9), &item(5).owner());
}

TEST_F(WheelTest, ARenumberingWithACurrentTextThatIsNotANumberFailsAndSaysWhy) {
    wheel->init(0);
    frame();
    wheel->currentItem->label()->setText("seven");
    rt::LogCapture log;
    frame();
    EXPECT_TRUE(log.contains("\"seven\" is not a decimal integer"));
    EXPECT_EQ(log.entries().size(), 1u);
    frames(2);  // nothing changed since: the failure is not repeated every frame
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_THROW(wheel->currentSelectedNumber(), rt::EngineError);
    wheel->currentItem->label()->setText(" +7 ");
    EXPECT_EQ(wheel->currentSelectedNumber(), 7);
    wheel->currentItem.reset();
    EXPECT_EQ(wheel->currentSelectedNumber(), 0);
}

TEST_F(WheelTest, ADragStepThatTruncatesToZeroMovesNothingButKeepsTheVelocity) {
    wheel->init(0);
    startDragUp();
    const std::vector<int> before = values();
    const float from = pointer.y;
    dragSteps({0, 4.99f}, 1);  // 4.99 × 100 / 500 = 0.998
    EXPECT_EQ(values(), before);
    EXPECT_EQ(wheel->stepCount, 1);
    EXPECT_EQ(wheel->lastStep(), 0);
    EXPECT_EQ(wheel->velocity(), Vector2(0, pointer.y - from));
    EXPECT_EQ(wheel->startPoint, pointer);
}

TEST_F(WheelTest, AReleaseRunsInertiaThenAGlideThatCentresTheCurrentItemThenTheEndEvent) {
    wheel->glideSpeed = 3;  // 1/60 × 3 × 20: one v unit a frame
    wheel->init(0);
    startDragUp();
    dragSteps({0, 10}, 3);  // velocity (0, 10)
    // Inertia: the last delta, decaying with the inertia time, until its step truncates to 0. The frame of the
    // release runs the first step.
    int inertiaSteps = 0;
    float vy = 10.0f, t = 0.0f;
    {
        const std::vector<int> before = values();
        release();
        EXPECT_TRUE(wheel->inertiaRunning());
        EXPECT_EQ(values()[0], before[0] + 2);
        t += float(1.0 / 60.0);
    }
    while (true) {
        const std::vector<int> before = values();
        const int expectedStep = int(vy * 100.0f / 500.0f);
        frame();
        if (expectedStep == 0) break;
        ++inertiaSteps;
        EXPECT_EQ(values()[0], before[0] + expectedStep);
        vy = vy + (0.0f - vy) * std::min(t, 1.0f);
        t += float(1.0 / 60.0);
        ASSERT_LT(inertiaSteps, 100);
    }
    EXPECT_GT(inertiaSteps, 3);
    EXPECT_FALSE(wheel->gliding);
    EXPECT_EQ(endEvents, 0);
    frame();  // the inertia is over: the glide towards the middle starts
    EXPECT_FALSE(wheel->inertiaRunning());
    EXPECT_TRUE(wheel->gliding);
    Item* current = wheel->currentItem.get();
    EXPECT_EQ(wheel->glideDistance, 45 - current->value());
    EXPECT_NE(wheel->glideDistance, 0);

    // One unit a frame until the current item sits exactly at the middle.
    const int glideFrames = std::abs(wheel->glideDistance);
    for (int i = 0; i < glideFrames - 1; ++i) frame();
    EXPECT_TRUE(wheel->gliding);
    EXPECT_EQ(endEvents, 0);
    frame();
    EXPECT_FALSE(wheel->gliding);
    EXPECT_EQ(endEvents, 1);
    EXPECT_EQ(current->value(), 45);
    EXPECT_EQ(current->toMiddle, 0);
    EXPECT_FLOAT_EQ(current->owner().localPosition().y, curveY(45));
    const std::vector<int> rest = values();
    frames(5);
    EXPECT_EQ(values(), rest);
    EXPECT_EQ(endEvents, 1);
}

TEST_F(WheelTest, AGlideStepThatTruncatesToZeroMakesNoProgressThatFrame) {
    wheel->init(0);
    frame();
    const std::vector<int> start = values();
    wheel->glideSpeed = 2;  // 1/60 × 2 × 20 = 0.67: truncated to 0 (rounding would give 1)
    wheel->animToEnd(3);
    frames(4);
    EXPECT_EQ(values(), start);
    EXPECT_TRUE(wheel->gliding);
    EXPECT_EQ(wheel->glideStep, 0);
    EXPECT_EQ(wheel->stepCount, 4);  // a glide step counts even when it does not move
    wheel->glideSpeed = 3;           // 1.0000001: one unit a frame
    frames(2);
    EXPECT_EQ(values()[0], start[0] + 2);
    EXPECT_EQ(endEvents, 0);
    frame();  // the third unit lands exactly on 3
    EXPECT_EQ(values()[0], start[0] + 3);
    EXPECT_FALSE(wheel->gliding);
    EXPECT_EQ(endEvents, 1);
    EXPECT_EQ(wheel->glideTravelled, 3);
}

TEST_F(WheelTest, AGlideDownOvershootsNothingAndAZeroGlideEndsAtOnce) {
    wheel->startValue = 21;  // the first item stays above -6 and does not wrap
    wheel->init(0);
    wheel->glideSpeed = 9;  // 1/60 × 9 × -20 = -3 a frame; the last step is whatever remains
    wheel->animToEnd(-7);
    EXPECT_EQ(wheel->glideVelocity, -20);
    const int start = values()[0];
    frames(2);
    EXPECT_EQ(values()[0], start - 6);
    frame();
    EXPECT_EQ(values()[0], start - 7);
    EXPECT_EQ(endEvents, 1);
    wheel->animToEnd(0);
    EXPECT_EQ(endEvents, 2);
    EXPECT_FALSE(wheel->gliding);
}

TEST_F(WheelTest, ADragDuringAGlideOnlyRecordsItsVelocity) {
    wheel->init(0);
    wheel->animToEnd(50);  // the initial speed makes no progress at 60 frames a second
    startDragUp();
    dragSteps({0, 20}, 2);
    EXPECT_EQ(values()[0], 1);
    EXPECT_FLOAT_EQ(wheel->velocity().y, 20.0f);
    EXPECT_TRUE(wheel->repaired);
}

TEST_F(WheelTest, TheOneTimeRepairPutsItemsBackOnACurveChangedBeforeAnyDrag) {
    wheel->init(0);
    frame();
    EXPECT_FALSE(wheel->repaired);
    wheel->positionCurve = rt::KeyframeCurve::constant(0.0f, 1.0f, 0.25f);
    frame();
    EXPECT_TRUE(wheel->repaired);
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(item(k).owner().localPosition().y, 125.0f) << k;
    // Once repaired (or dragged) it does not look again.
    wheel->positionCurve = rt::KeyframeCurve::constant(0.0f, 1.0f, 0.5f);
    frame();
    EXPECT_FLOAT_EQ(item(0).owner().localPosition().y, 125.0f);
}

TEST_F(WheelTest, DestroyTakesTheWheelsOwnChildrenSoItemsMadeElsewhereStay) {
    rt::SceneObject& elsewhere = makeBox("elsewhere", canvas->owner(), 0, 0, 10, 10);
    wheel->itemParent = &rt::UiRect::of(elsewhere);
    wheel->init(0);
    std::vector<rt::Ref<Item>> first;
    for (int k = 0; k < 10; ++k) first.emplace_back(&item(k));
    wheel->init(0);
    frame();
    EXPECT_EQ(wheel->items.size(), 10);
    EXPECT_EQ(elsewhere.childCount(), 20);
    for (const auto& r : first) EXPECT_TRUE(r.get());

    wheel->itemParent = &rt::UiRect::of(wheel->owner());
    wheel->init(0);
    wheel->destroyItems();
    EXPECT_EQ(wheel->items.size(), 0);
    frame();
    EXPECT_EQ(wheel->owner().childCount(), 0);
}

TEST_F(WheelTest, InitWithoutTemplateParentOrListFailsAndLeavesTheWheelAlone) {
    wheel->init(0);
    const auto withRect = wheel->itemParent;
    wheel->itemTemplate.reset();
    EXPECT_THROW(wheel->init(0), rt::EngineError);
    EXPECT_EQ(wheel->items.size(), 10);
    wheel->itemTemplate = rt::SceneObject::create("t", &canvas->owner());  // no item on it
    wheel->itemParent.reset();
    EXPECT_THROW(wheel->init(0), rt::EngineError);
    wheel->itemParent = withRect;
    wheel->items.assign({}, false);
    EXPECT_THROW(wheel->init(0), rt::EngineError);
    EXPECT_THROW(wheel->destroyItems(), rt::EngineError);
    // A template without an item: its copies stay, and there are no items.
    wheel->items.assign({});
    wheel->init(0);
    EXPECT_EQ(wheel->items.size(), 0);
    EXPECT_EQ(wheel->itemUp.get(), nullptr);
    frames(2);
}

}  // namespace
}  // namespace quarn::test
