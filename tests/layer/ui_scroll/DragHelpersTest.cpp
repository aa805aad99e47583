// The drag helpers through real drags: swipe distances at and around the bounds, the sum of deltas rather than
// the path, an end without a begin, the drag relay's screen positions, and a button that keeps still while its
// dragging flag is set.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ScrollTestSupport.h"
#include "layer/ui/scroll/DragConflictButton.h"
#include "layer/ui/scroll/DragableItem.h"
#include "layer/ui/scroll/SwitchByDrag.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::test {
namespace {

// One swipe: the pointer goes down at x = 100, moves to each x in turn (one frame each) and is released there.
// The drag begins at the first move (11 or more pixels away), and that move's delta is the first one counted.
struct Swipe {
    const char* what;
    std::vector<float> path;
    float distance;  // the sum of the counted deltas
    const char* raised;
};
inline void PrintTo(const Swipe& s, std::ostream* os) { *os << s.what; }

class SwipeTest : public ScrollTest, public ::testing::WithParamInterface<Swipe> {};

TEST_P(SwipeTest, ASwipeRaisesItsSideOnlyFromMinDistanceOn) {
    const Swipe& s = GetParam();
    rt::SceneObject& area = makeImage("area", canvas->owner(), 0, 0, 1080, 1920);
    auto* swipe = area.addComponent<SwitchByDrag>();
    std::string raised;
    swipe->leftDragEnd.addListener([&] { raised += "left"; });
    swipe->rightDragEnd.addListener([&] { raised += "right"; });
    mouseDown({100, 500});
    for (float x : s.path) mouseMove({x, 500});
    EXPECT_TRUE(swipe->dragging());
    EXPECT_FLOAT_EQ(swipe->dragDistance(), s.distance);
    mouseUp({s.path.back(), 500});
    EXPECT_EQ(raised, s.raised);
    EXPECT_FALSE(swipe->dragging());
}

INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeTest,
    ::testing::Values(Swipe{"exactly 5 right", {111, 105}, 5.0f, "right"},
                      Swipe{"exactly 5 left", {89, 95}, -5.0f, "left"},
                      // 104.9 is 104.90000153 as a float: the sum is a shade above 4.9, still short of 5.
                      Swipe{"4.9 right", {111, 104.9f}, 111.0f - 100.0f + (104.9f - 111.0f), ""},
                      Swipe{"4.9 left", {89, 95.1f}, 89.0f - 100.0f + (95.1f - 89.0f), ""},
                      Swipe{"30 right and 28 back", {111, 130, 102}, 2.0f, ""},
                      Swipe{"far right", {140, 400}, 300.0f, "right"}),
    [](const ::testing::TestParamInfo<Swipe>& i) {
        std::string name;
        for (const char* c = i.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(SwitchByDrag, AnEndWithoutABeginRaisesNothingAndABeginStartsTheCountAfresh) {
    rt::Engine engine;
    auto* swipe = rt::SceneObject::create("swipe")->addComponent<SwitchByDrag>();
    int raised = 0;
    swipe->leftDragEnd.addListener([&] { ++raised; });
    swipe->rightDragEnd.addListener([&] { ++raised; });
    rt::PointerEvent e;
    e.delta = {50, 0};
    swipe->onDrag(e);  // counted, but no drag has begun
    swipe->onEndDrag(e);
    EXPECT_EQ(raised, 0);
    swipe->onBeginDrag(e);
    EXPECT_FLOAT_EQ(swipe->dragDistance(), 0.0f);
    swipe->onEndDrag(e);
    swipe->onEndDrag(e);  // a second end: the drag is over already
    EXPECT_EQ(raised, 0);
    swipe->minDistance = 0;  // even a drag of 0 reaches a bound of 0 (inclusive): to the right
    swipe->onBeginDrag(e);
    swipe->onEndDrag(e);
    EXPECT_EQ(raised, 1);
}

TEST_F(ScrollTest, TheDragRelayReportsThePointersScreenPosition) {
    rt::SceneObject& area = makeImage("area", canvas->owner(), 100, 100, 400, 400);
    auto* relay = area.addComponent<DragableItem>();
    std::vector<std::pair<std::string, Vector2>> got;
    relay->beginDragEvent().addListener([&](float x, float y) { got.push_back({"begin", {x, y}}); });
    relay->dragEvent().addListener([&](float x, float y) { got.push_back({"drag", {x, y}}); });
    relay->endDragEvent().addListener([&](float x, float y) { got.push_back({"end", {x, y}}); });
    mouseDown({200, 200});
    mouseMove({212.5f, 203.25f});
    mouseMove({250, 190});
    mouseUp({250, 190});
    const std::vector<std::pair<std::string, Vector2>> expected = {
        {"begin", {212.5f, 203.25f}}, {"drag", {212.5f, 203.25f}}, {"drag", {250, 190}}, {"end", {250, 190}}};
    EXPECT_EQ(got, expected);
}

TEST_F(ScrollTest, ADraggingDragConflictButtonIgnoresClicksAndSubmits) {
    rt::SceneObject& o = makeImage("button", canvas->owner(), 100, 100, 200, 100);
    auto* button = o.addComponent<DragConflictButton>();
    int clicks = 0;
    button->onClick().addListener([&] { ++clicks; });
    click({200, 150});
    EXPECT_EQ(clicks, 1);
    button->dragging = true;
    click({200, 150});
    rt::PointerEvent e;
    button->onSubmit(e);
    EXPECT_EQ(clicks, 1);
    // The press still shows: only the click and submit are held back.
    mouseDown({200, 150});
    EXPECT_EQ(button->currentSelectionState(), rt::SelectionState::Pressed);
    mouseUp({200, 150});
    button->dragging = false;
    button->onSubmit(e);
    click({200, 150});
    EXPECT_EQ(clicks, 3);
}

}  // namespace
}  // namespace quarn::test
