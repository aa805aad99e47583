// The rankable row through real drags and frames: its width and where a dragged item is held, the boundaries
// for each number of filled items, swaps (one slot and several at once), the glide into the slots, pointer
// forwarding only outside drags, and hidden empty items.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ScrollTestSupport.h"
#include "layer/ui/scroll/DragConflictButton.h"
#include "layer/ui/scroll/RankableLayoutGroup.h"
#include "layer/ui/scroll/RankableLayoutItem.h"
#include "runtime/core/Errors.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/ui/GroupFader.h"

namespace quarn::test {
namespace {

constexpr float kSlot = 149.0f;  // w + g with the initial values
constexpr float kRowX = 100.0f;  // the row's left edge on screen
constexpr float kRowY = 450.0f;

// Notes the pointer events that reach its object.
class PointerLog : public rt::Component,
                   public rt::PointerDownHandler,
                   public rt::PointerUpHandler,
                   public rt::PointerClickHandler {
    QUARN_OBJECT(PointerLog, rt::Component)
public:
    std::vector<std::string> seen;
    void onPointerDown(rt::PointerEvent&) override { seen.push_back("down"); }
    void onPointerUp(rt::PointerEvent&) override { seen.push_back("up"); }
    void onPointerClick(rt::PointerEvent&) override { seen.push_back("click"); }
};

// A row at screen (100, 450), 100 high, with six items of 138 x 100: each an image the pointer hits, a group
// fader, a RankableLayoutItem moving its own object and a child "button" that receives what it passes on.
class RankableTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        rt::SceneObject& row = makeBox("row", canvas->owner(), kRowX, kRowY, 600, 100);
        group = row.addComponent<RankableLayoutGroup>();
        group->itemExchangeEvent().addListener([this](int a, int b) { exchanges.push_back({a, b}); });
        group->endDragEvent.addListener([this] { ++dragEnds; });
        for (int k = 0; k < 6; ++k) {
            rt::SceneObject& o = makeImage("item" + std::to_string(k), row, 0, 0, 138, 100);
            rt::UiRect& r = rt::UiRect::of(o);
            r.setAnchorMin({0, 0.5f});
            r.setAnchorMax({0, 0.5f});
            r.setPivot({0, 0.5f});
            r.setAnchoredPosition({0, 0});
            o.addComponent<rt::GroupFader>();
            auto* item = o.addComponent<RankableLayoutItem>();
            item->itemTransform = &o;
            item->isFilled = true;
            rt::SceneObject& button = makeBox("button", o, 0, 0, 10, 10);
            item->itemButtonObj = &button;
            logs.push_back(button.addComponent<PointerLog>());
            items.push_back(item);
        }
    }
    // Init, and a frame so that the items find their group before their first frame.
    void initRow() {
        group->init();
        frame();
    }

    float x(int k) const { return rt::UiRect::of(items[k]->owner()).anchoredPosition().x; }
    std::vector<int> ranks() const {
        std::vector<int> r;
        for (auto* i : items) r.push_back(i->itemIndex);
        return r;
    }
    // The middle of the slot of rank `rank` on screen.
    Vector2 slotPoint(int rank) const { return {kRowX + float(rank - 1) * kSlot + 69.0f, kRowY + 50.0f}; }

    RankableLayoutGroup* group = nullptr;
    std::vector<RankableLayoutItem*> items;
    std::vector<PointerLog*> logs;
    std::vector<std::pair<int, int>> exchanges;
    int dragEnds = 0;
};

TEST_F(RankableTest, InitSizesTheRowAndLaysTheItemsIntoRankedSlots) {
    initRow();
    EXPECT_FLOAT_EQ(group->groupWidth(), 883.0f);
    EXPECT_FLOAT_EQ(rt::UiRect::of(group->owner()).sizeDelta().x, 883.0f);
    EXPECT_FLOAT_EQ(rt::UiRect::of(group->owner()).sizeDelta().y, 100.0f);
    EXPECT_EQ(ranks(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(x(k), float(k) * kSlot) << k;
}

TEST_F(RankableTest, ADraggedItemFollowsThePointerWithinTheRowAndTakesTheRankItReaches) {
    initRow();
    beginDrag(slotPoint(1), {1, 0});  // begins at +11: the item starts following from there
    EXPECT_TRUE(items[0]->dragging());
    EXPECT_TRUE(group->draggingItem());
    dragSteps({-60, 0}, 1);  // 60 left of its slot: held at 0
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    dragSteps({100, 0}, 1);  // 40 right: still rank 1
    EXPECT_FLOAT_EQ(x(0), 40.0f);
    EXPECT_TRUE(exchanges.empty());
    dragSteps({2000, 0}, 1);  // far past the end, in one step: held at 883 - 138 = 745, rank 6
    EXPECT_FLOAT_EQ(x(0), 745.0f);
    // Straight from rank 1 to rank 6: only those two items swap, the four between keep their ranks.
    EXPECT_EQ(exchanges, (std::vector<std::pair<int, int>>{{1, 6}}));
    EXPECT_EQ(ranks(), (std::vector<int>{6, 2, 3, 4, 5, 1}));
    // The dragged item is drawn on top of the others.
    EXPECT_EQ(group->owner().child(5), &items[0]->owner());

    release();
    EXPECT_EQ(dragEnds, 1);
    EXPECT_FALSE(items[0]->dragging());
    EXPECT_FALSE(group->draggingItem());
    // Every item glides 30% of the remaining way to its slot per frame: the dragged one is there already, the
    // one that took rank 1 comes from slot 6.
    float expected = x(5);
    for (int i = 0; i < 3; ++i) {
        expected = expected + (0.0f - expected) * 0.3f;
        frame();
        EXPECT_FLOAT_EQ(x(5), expected) << i;
        EXPECT_FLOAT_EQ(x(0), 745.0f);
        EXPECT_FLOAT_EQ(x(2), 2 * kSlot);
    }
}

TEST_F(RankableTest, AJumpOverSeveralSlotsSwapsOnlyTwoRanksAndTheOtherItemWaitsForTheNextDragStep) {
    initRow();
    beginDrag(slotPoint(2), {1, 0});
    dragSteps({3 * kSlot, 0}, 1);  // the item's left edge at 4 slots: past the boundary at 3.5 slots
    EXPECT_FLOAT_EQ(x(1), 4 * kSlot);
    EXPECT_EQ(exchanges, (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_EQ(ranks(), (std::vector<int>{1, 5, 3, 4, 2, 6}));
    // Until the next drag step the group still leaves out rank 2, which is now the other item's: it stays in
    // the slot it had while the pointer holds still.
    frames(2);
    EXPECT_FLOAT_EQ(x(4), 4 * kSlot);
    dragSteps({1, 0}, 1);
    EXPECT_FLOAT_EQ(x(4), 4 * kSlot + (kSlot - 4 * kSlot) * 0.3f);
    EXPECT_FLOAT_EQ(x(1), 4 * kSlot + 1);  // the dragged one is left where the pointer puts it
}

TEST_F(RankableTest, TheBoundariesSitBetweenTheFilledSlotsAndAnItemOnOneKeepsTheLowerRank) {
    for (int filled : {0, 1, 2, 4, 6}) {
        SCOPED_TRACE(filled);
        for (int k = 0; k < 6; ++k) items[k]->isFilled = k < filled;
        group->init();
        std::vector<float> expected;
        for (int k = 0; k + 2 <= filled; ++k) expected.push_back((float(k) + 0.5f) * kSlot);
        EXPECT_EQ(group->boundaries(), expected);
        if (filled < 2) {
            for (float at : {-1000.0f, 0.0f, 74.5f, 745.0f, 5000.0f}) EXPECT_EQ(group->itemIndexByPosX(at), 1) << at;
            continue;
        }
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const float b = expected[k];
            EXPECT_EQ(group->itemIndexByPosX(b), int(k) + 1);
            EXPECT_EQ(group->itemIndexByPosX(std::nextafter(b, 1e9f)), int(k) + 2);
        }
        EXPECT_EQ(group->itemIndexByPosX(1e9f), filled);  // never past the last filled rank
    }
}

TEST_F(RankableTest, WithThreeFilledItemsADragEndsAtRankThreeHoweverFarItGoes) {
    for (int k = 3; k < 6; ++k) items[k]->isFilled = false;
    initRow();
    beginDrag(slotPoint(1), {1, 0});
    dragSteps({2000, 0}, 1);
    EXPECT_EQ(exchanges, (std::vector<std::pair<int, int>>{{1, 3}}));
    // Held at 745 by the drag step; in the same frame the glide still leaves out rank 1 (the item's rank before
    // the swap), so the dragged item itself moves towards the slot of its new rank 3 until the next drag step.
    EXPECT_FLOAT_EQ(x(0), 745.0f + (2 * kSlot - 745.0f) * 0.3f);
    EXPECT_EQ(ranks(), (std::vector<int>{3, 2, 1, 4, 5, 6}));
    // ReSetBoundaryPosXList picks up a changed flag: with a fourth filled item rank 4 can be reached.
    items[3]->isFilled = true;
    group->resetBoundaries();
    dragSteps({-1, 0}, 1);
    EXPECT_EQ(exchanges.back(), std::make_pair(3, 4));
}

TEST_F(RankableTest, PressAndReleaseArePassedOnButNothingThatArrivesDuringADrag) {
    initRow();
    click(slotPoint(3));
    EXPECT_EQ(logs[2]->seen, (std::vector<std::string>{"down", "up", "click"}));
    logs[2]->seen.clear();
    // The press is passed on before the drag begins; the release comes while dragging is set, and a press
    // that became a drag does not click.
    beginDrag(slotPoint(3), {1, 0});
    dragSteps({5, 0}, 2);
    release();
    EXPECT_EQ(logs[2]->seen, (std::vector<std::string>{"down"}));
    // While dragging is set a script's forwarding is refused as well.
    rt::PointerEvent e;
    items[2]->onBeginDrag(e);
    items[2]->onPointerClick(e);
    items[2]->onEndDrag(e);
    items[2]->onPointerClick(e);
    EXPECT_EQ(logs[2]->seen, (std::vector<std::string>{"down", "click"}));
}

TEST_F(RankableTest, TheItemKeepsItsDragConflictButtonsFlagInStepWithItsDrag) {
    auto* button = items[1]->owner().addComponent<DragConflictButton>();
    int clicks = 0;
    button->onClick().addListener([&] { ++clicks; });
    initRow();
    click(slotPoint(2));
    EXPECT_EQ(clicks, 1);
    beginDrag(slotPoint(2), {1, 0});
    EXPECT_TRUE(button->dragging);
    release();
    EXPECT_FALSE(button->dragging);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RankableTest, AnEmptyItemIsHiddenAndThePointerGoesThroughIt) {
    rt::SceneObject& behind = makeImage("behind", canvas->owner(), 0, 0, 1080, 1920);
    behind.setSiblingIndex(0);
    auto* behindLog = behind.addComponent<PointerLog>();
    items[4]->isFilled = false;
    initRow();
    auto& fader = *items[4]->owner().getComponent<rt::GroupFader>();
    EXPECT_FLOAT_EQ(fader.alpha(), 0.0f);
    EXPECT_FALSE(fader.interactable());
    EXPECT_FALSE(fader.blocksRaycasts());
    EXPECT_FLOAT_EQ(items[3]->owner().getComponent<rt::GroupFader>()->alpha(), 1.0f);
    click(slotPoint(5));
    EXPECT_TRUE(logs[4]->seen.empty());
    EXPECT_EQ(behindLog->seen, (std::vector<std::string>{"down", "up", "click"}));
    // Filled again, it shows at the next frame.
    items[4]->isFilled = true;
    frame();
    EXPECT_FLOAT_EQ(fader.alpha(), 1.0f);
    EXPECT_TRUE(fader.blocksRaycasts());
}

TEST_F(RankableTest, TheCanvasScaleFactorDividesThePointersTravel) {
    canvas->setScaleFactor(2.0f);
    initRow();
    rt::Vector3 corners[4];
    rt::UiRect::of(items[0]->owner()).getWorldCorners(corners);
    const Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    beginDrag(middle, {1, 0});
    dragSteps({100, 0}, 1);
    EXPECT_FLOAT_EQ(x(0), 50.0f);
}

TEST_F(RankableTest, NothingMovesBeforeInitAndTeardownForgetsItemsAndListeners) {
    frame();
    rt::UiRect::of(items[3]->owner()).setAnchoredPosition({500, 0});
    frames(3);
    EXPECT_FLOAT_EQ(x(3), 500.0f);
    EXPECT_FALSE(group->inited());

    initRow();
    group->teardown();
    EXPECT_TRUE(group->itemInfos().empty());
    EXPECT_EQ(group->itemExchangeEvent().listenerCount(), 0u);
    EXPECT_EQ(group->endDragEvent.listenerCount(), 0u);
    rt::UiRect::of(items[3]->owner()).setAnchoredPosition({500, 0});
    frame();
    EXPECT_FLOAT_EQ(x(3), 500.0f);
    // A drag step for a rank without a record only notes the drag.
    group->onDragItem(3, {10, 0, 0});
    EXPECT_TRUE(group->draggingItem());
    EXPECT_EQ(group->draggingItemIndex(), 3);
}

TEST_F(RankableTest, AChildWithARectButNoItemMakesInitFailAtThatChild) {
    makeBox("stray", group->owner(), 0, 0, 10, 10);
    try {
        group->init();
        FAIL() << "no error";
    } catch (const rt::EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("\"stray\" (position 6)"), std::string::npos) << e.what();
    }
    EXPECT_EQ(group->itemInfos().size(), 6u);  // the children before it were done
}

}  // namespace
}  // namespace quarn::test
