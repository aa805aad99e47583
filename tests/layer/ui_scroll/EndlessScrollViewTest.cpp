/*
 * Checks the arithmetic of a scroll view that shows a long list with a fixed pool of cells, first
 * piece by piece and then in a full run over 10000 entries. The view derives the pool size from
 * the viewport, the content size from the number of entries, and each cell's place from its index.
 * The position of the content is the shared input: setContentSize and checkSetMaskRect turn it
 * into maskRect, the visible window in content coordinates. Both need init to have run, and
 * makeView leaves that call to the test. In the full run RecyclingDriver connects these steps and
 * decides which pool cell shows which entry.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>
#include <string>

#include "RecyclingDriver.h"
#include "ScrollTestSupport.h"
#include "layer/ui/scroll/EndlessScrollView.h"
#include "layer/ui/scroll/ItemBase.h"
#include "runtime/core/Errors.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/controls/ScrollView.h"

namespace quarn::test {
namespace {

// A scroll view at screen (100, 100) whose own rect is the viewport, its content anchored at the top-left
// corner with the pivot there, and the recycling view on the content.
class EndlessTest : public ScrollTest {
protected:
    // Cell and spacing add up to a stride of 100 across and 110 down, and the expected numbers in
    // the tests rest on these two. perLine goes to columnCount or rowCount, whichever counts the
    // cells across the scrolling direction. The closing frame lets the scroll view run once before
    // a test uses it.
    void makeView(float width, float height, ScrollDirection direction, int perLine) {
        rt::SceneObject& viewObject = makeImage("view", canvas->owner(), 100, 100, width, height);
        rt::SceneObject* c = rt::SceneObject::create("content", &viewObject);
        content = &rt::UiRect::of(*c);
        content->setAnchorMin({0, 1});
        content->setAnchorMax({0, 1});
        content->setPivot({0, 1});
        content->setSizeDelta({width, height});
        content->setAnchoredPosition({0, 0});
        scroll = viewObject.addComponent<rt::ScrollView>();
        scroll->setContent(content);
        scroll->setHorizontal(direction == ScrollDirection::Horizontal);
        scroll->setVertical(direction == ScrollDirection::Vertical);
        view = c->addComponent<EndlessScrollView>();
        view->direction = direction;
        view->cellSize = {90, 100};
        view->spacingSize = {10, 10};
        view->viewportScroll = scroll;
        (direction == ScrollDirection::Vertical ? view->columnCount : view->rowCount) = perLine;
        frame();
    }

    rt::UiRect* content = nullptr;
    rt::ScrollView* scroll = nullptr;
    EndlessScrollView* view = nullptr;
};

// expected is the ceiling of (viewLength / stride + 1), times perLine. For 331 and 3 columns: 331
// / 110 + 1 = 4.01, so 5 rows and 15 cells. The extra line covers the moment when the first and
// the last visible line are both cut off.
struct PoolCase {
    ScrollDirection direction;
    float viewLength;  // along the growth direction; the stride is 110 (vertical) or 100 (horizontal)
    int perLine;
    int expected;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const PoolCase& c, std::ostream* os) { *os << (c.direction == ScrollDirection::Vertical ? "vertical" : "horizontal") << ", view " << c.viewLength << ", " << c.perLine << " per line"; }

class PoolTest : public EndlessTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(PoolTest, PoolHoldsOneLineMoreThanFitsRoundedUp) {
    const PoolCase& c = GetParam();
    const bool vertical = c.direction == ScrollDirection::Vertical;
    // The side across the scrolling direction stays at 300, because only the length along it may
    // affect the pool.
    makeView(vertical ? 300 : c.viewLength, vertical ? c.viewLength : 300, c.direction, c.perLine);
    view->init();
    EXPECT_EQ(view->maxCount, c.expected);
    // Nothing in makeView sets contentUiRect; init finds the rect of the object the view sits on.
    EXPECT_EQ(view->contentUiRect.get(), content);
    EXPECT_EQ(view->scrollRectSize, vertical ? Vector2(300, c.viewLength) : Vector2(c.viewLength, 300));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PoolTest,
    ::testing::Values(PoolCase{ScrollDirection::Vertical, 330, 3, 12},   // exactly 3 rows: 4 rows
                      PoolCase{ScrollDirection::Vertical, 331, 3, 15},   // a little more: 5 rows
                      PoolCase{ScrollDirection::Vertical, 440, 1, 5},
                      PoolCase{ScrollDirection::Vertical, 50, 2, 4},     // less than a row: ceiling(1.45) = 2 rows
                      PoolCase{ScrollDirection::Horizontal, 300, 2, 8},  // exactly 3 columns: 4 columns
                      PoolCase{ScrollDirection::Horizontal, 301, 2, 10}),
    [](const ::testing::TestParamInfo<PoolCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // unique, so two cases must not agree in direction, whole length and cells per line.
        const PoolCase& c = info.param;
        return std::string(c.direction == ScrollDirection::Vertical ? "vertical_" : "horizontal_") +
               std::to_string(int(c.viewLength)) + "_by_" + std::to_string(c.perLine);
    });

// Vertically, x = (index % perLine) * 100 and y = -100 - (index / perLine) * 110. Index 4 with 3
// columns is column 1 of row 1, so (100, -210). Horizontally the two swap roles and y starts at 0:
// index 5 with 2 rows is column 2, row 1, so (200, -110).
struct CellCase {
    ScrollDirection direction;
    int perLine;
    int index;
    Vector2 expected;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const CellCase& c, std::ostream* os) { *os << (c.direction == ScrollDirection::Vertical ? "vertical" : "horizontal") << ", " << c.perLine << " per line, cell " << c.index; }

class CellTest : public EndlessTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellTest, CellsSitOnTheGridOfTheirDirection) {
    const CellCase& c = GetParam();
    makeView(300, 330, c.direction, c.perLine);
    // The cell starts out at 10 x 10, so the size check below shows that placing a cell also gives
    // it the view's cellSize. No init is needed for placing.
    rt::SceneObject& cell = makeBox("cell", content->owner(), 0, 0, 10, 10);
    cell.addComponent<ItemBase>();
    view->updateCellPosition(cell, c.index);
    EXPECT_EQ(view->updatePosition(), c.expected);
    EXPECT_EQ(rt::UiRect::of(cell).anchoredPosition(), c.expected);
    EXPECT_EQ(rt::UiRect::of(cell).sizeDelta(), Vector2(90, 100));
}

INSTANTIATE_TEST_SUITE_P(
    Grid, CellTest,
    ::testing::Values(
        // Vertical, 3 columns: the first row sits one cell height down.
        CellCase{ScrollDirection::Vertical, 3, 0, {0, -100}}, CellCase{ScrollDirection::Vertical, 3, 2, {200, -100}},
        CellCase{ScrollDirection::Vertical, 3, 4, {100, -210}}, CellCase{ScrollDirection::Vertical, 3, 9, {0, -430}},
        // The remainder keeps the sign of the index.
        CellCase{ScrollDirection::Vertical, 3, -1, {-100, -100}},
        // Horizontal, 2 rows: the first row sits at y = 0.
        CellCase{ScrollDirection::Horizontal, 2, 0, {0, 0}}, CellCase{ScrollDirection::Horizontal, 2, 1, {0, -110}},
        CellCase{ScrollDirection::Horizontal, 2, 5, {200, -110}},
        CellCase{ScrollDirection::Horizontal, 2, 6, {300, 0}}),
    [](const ::testing::TestParamInfo<CellCase>& info) {
        // A minus sign is not allowed in a test name, so index -1 is written as minus_1.
        const CellCase& c = info.param;
        return std::string(c.direction == ScrollDirection::Vertical ? "vertical_entry_" : "horizontal_entry_") +
               (c.index < 0 ? "minus_" + std::to_string(-c.index) : std::to_string(c.index));
    });

TEST_F(EndlessTest, ZeroEntriesSizeTheContentToZeroAlongTheGrowthDirection) {
    makeView(300, 330, ScrollDirection::Vertical, 3);
    view->init();
    view->setContentSize(0);
    EXPECT_EQ(content->sizeDelta(), Vector2(300, 0));
    // The window's y is its lower edge, measured downwards from the content's top: minus the
    // viewport height, minus the content's own y. With the content at 0 that is -330.
    EXPECT_EQ(view->maskRect, rt::Rect(0, -330, 300, 330));
}

TEST_F(EndlessTest, ZeroEntriesHorizontally) {
    makeView(300, 330, ScrollDirection::Horizontal, 2);
    view->init();
    view->setContentSize(0);
    EXPECT_EQ(content->sizeDelta(), Vector2(0, 330));
    // Horizontally the window's x is the negated x of the content, and its y stays 0.
    EXPECT_EQ(view->maskRect, rt::Rect(0, 0, 300, 330));
}

TEST_F(EndlessTest, ContentIsSizedByWholeLinesAndTheWindowStartsAtTheContent) {
    makeView(300, 330, ScrollDirection::Vertical, 3);
    view->init();
    content->setAnchoredPosition({0, 40});
    view->setContentSize(10);  // 4 rows of 110
    EXPECT_EQ(content->sizeDelta(), Vector2(300, 440));
    // The content was moved up by 40 before the sizing, so the lower edge is -330 - 40 = -370.
    EXPECT_EQ(view->maskRect, rt::Rect(0, -370, 300, 330));
}

// The window is placed anew only if the number of lines changes. Twelve entries still fill 4 rows,
// so the move to 55 goes unnoticed; the thirteenth needs a fifth row and gives -330 - 55 = -385.
TEST_F(EndlessTest, AnUnchangedNumberOfLinesLeavesTheWindowWhereItWas) {
    makeView(300, 330, ScrollDirection::Vertical, 3);
    view->init();
    view->setContentSize(10);
    content->setAnchoredPosition({0, 55});
    view->setContentSize(12);  // still 4 rows
    EXPECT_EQ(view->maskRect.y, -330.0f);
    view->setContentSize(13);  // 5 rows: the window follows the content again
    EXPECT_EQ(content->sizeDelta().y, 550.0f);
    EXPECT_EQ(view->maskRect.y, -385.0f);
}

// A change is reported only for a move of more than 0.5 since the last call, but maskRect takes
// the new position either way. Twenty steps of 0.5 therefore shift the window by 10 units without
// one report. The steps are exact in binary, so the comparisons at the limit don't suffer from
// rounding.
TEST_F(EndlessTest, MovesOfHalfAUnitOrLessNeverReportAChange) {
    makeView(300, 330, ScrollDirection::Vertical, 3);
    view->init();
    view->setContentSize(300);
    EXPECT_FALSE(view->checkSetMaskRect());
    float y = 10.0f;
    content->setAnchoredPosition({0, y});
    EXPECT_TRUE(view->checkSetMaskRect());
    for (int i = 0; i < 20; ++i) {  // slow scrolling: each step is measured from the moved window
        y += 0.5f;
        content->setAnchoredPosition({0, y});
        EXPECT_FALSE(view->checkSetMaskRect()) << "step " << i;
        EXPECT_EQ(view->maskRect.y, -330.0f - y);
    }
    content->setAnchoredPosition({0, y + 0.625f});
    EXPECT_TRUE(view->checkSetMaskRect());
}

TEST_F(EndlessTest, HorizontalWindowFollowsTheContentsX) {
    makeView(300, 330, ScrollDirection::Horizontal, 2);
    view->init();
    view->setContentSize(40);
    content->setAnchoredPosition({-0.5f, 0});
    EXPECT_FALSE(view->checkSetMaskRect());
    EXPECT_EQ(view->maskRect.x, 0.5f);
    content->setAnchoredPosition({-120, 0});
    EXPECT_TRUE(view->checkSetMaskRect());
    EXPECT_EQ(view->maskRect, rt::Rect(120, 0, 300, 330));
}

TEST_F(EndlessTest, TheWindowFollowsARealDrag) {
    makeView(300, 330, ScrollDirection::Vertical, 3);
    view->init();
    view->setContentSize(3000);
    beginDrag({250, 200}, {0, 1});
    dragSteps({0, 20}, 10);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200.0f);
    EXPECT_TRUE(view->checkSetMaskRect());
    // Ten steps of 20 moved the content up by 200, so the lower edge is -330 - 200 = -530. The
    // call before has already stored this window, which is why the next one sees no move.
    EXPECT_EQ(view->maskRect, rt::Rect(0, -530, 300, 330));
    EXPECT_FALSE(view->checkSetMaskRect());
}

TEST_F(EndlessTest, MisuseIsReportedWithWhatToFix) {
    makeView(300, 330, ScrollDirection::Vertical, 3);
    EXPECT_THROW(view->setContentSize(5), rt::EngineError);  // before init
    EXPECT_THROW(view->checkSetMaskRect(), rt::EngineError);

    rt::SceneObject* bare = rt::SceneObject::create("bare", &content->owner());
    // The exception is caught by hand because its text matters too: it has to name the component
    // the cell lacks.
    try {
        view->updateCellPosition(*bare, 4);
        ADD_FAILURE() << "a cell without a UiRect was placed";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("UiRect"), std::string::npos);
    }
    EXPECT_EQ(view->updatePosition(), Vector2(100, -210));  // set before the cell was looked at

    // The column count is a divisor both for the pool and for a cell's place, so both calls have
    // to refuse 0.
    view->columnCount = 0;
    EXPECT_THROW(view->init(), std::invalid_argument);
    EXPECT_THROW(view->updateCellPosition(*bare, 1), std::invalid_argument);
    view->columnCount = 3;
    // Cell height and spacing of 0 make the stride along the scrolling direction 0, and the
    // viewport length can't be divided by that.
    view->cellSize = {90, 0};
    view->spacingSize = {10, 0};
    EXPECT_THROW(view->init(), std::invalid_argument);
    // The stride is still 0 here, yet the error is now the EngineError, so init looks at the
    // viewport before it looks at the sizes.
    view->viewportScroll = nullptr;
    EXPECT_THROW(view->init(), rt::EngineError);
}

TEST_F(EndlessTest, TheDestructionHookDropsTheTemplateButNotTheObject) {
    makeView(300, 330, ScrollDirection::Vertical, 3);
    rt::SceneObject& prefab = makeBox("prefab", canvas->owner(), 0, 0, 90, 100);
    view->itemPrefab = &prefab;
    view->onDestroy();
    EXPECT_EQ(view->itemPrefab.get(), nullptr);
    EXPECT_TRUE(prefab.alive());
}

// Every entry of the visible window is shown by its pool cell, at its place in the grid.
void expectWindowShown(const RecyclingDriver& driver, int entries) {
    EndlessScrollView& view = driver.view();
    const int first = driver.firstVisible();
    for (int e = first; e < first + driver.poolSize() && e < entries; ++e) {
        // The visible entries are consecutive and at most as many as the pool has cells, so no two
        // share a slot. With 12 cells, entry 9993 belongs to slot 9. A failed ASSERT leaves only
        // this helper, not the test that called it.
        const int slot = e % driver.poolSize();
        ASSERT_EQ(driver.shownBy(slot), e);
        rt::SceneObject& cell = view.items[std::size_t(slot)]->owner();
        ASSERT_TRUE(cell.activeSelf());
        // The 3 columns and the strides of 100 and 110 are written out here, so the helper fits
        // only a vertical view made by makeView with 3 per line.
        const Vector2 at{float(e % 3) * 100.0f, -100.0f - float(e / 3) * 110.0f};
        ASSERT_EQ(rt::UiRect::of(cell).anchoredPosition(), at) << "entry " << e;
        ASSERT_EQ(cell.getComponentInChildren<rt::TextLabel>()->text(), "entry " + std::to_string(e));
    }
}

TEST_F(EndlessTest, AFixedPoolShowsTenThousandEntriesThroughDragsAndFlings) {
    makeView(300, 330, ScrollDirection::Vertical, 3);
    rt::SceneObject& cellTemplate = makeBox("cell", canvas->owner(), 0, 0, 90, 100);
    rt::UiRect& t = rt::UiRect::of(cellTemplate);
    t.setAnchorMin({0, 1});
    t.setAnchorMax({0, 1});
    cellTemplate.addComponent<ItemBase>();
    rt::UiRect::of(*rt::SceneObject::create("label", &cellTemplate));
    cellTemplate.find("label")->addComponent<rt::TextLabel>();
    cellTemplate.setActive(false);

    constexpr int kEntries = 10000;
    // Building the driver already sets up the pool and sizes the content. 10000 entries in rows of
    // 3 need 3334 rows, the last of them holding a single entry.
    RecyclingDriver driver(*view, cellTemplate, kEntries);
    EXPECT_EQ(driver.poolSize(), 12);
    EXPECT_EQ(content->sizeDelta().y, 3334.0f * 110.0f);
    // Counted once the pool exists, so the comparison at the end would notice a cell being added
    // or removed during scrolling.
    const int children = content->owner().childCount();
    expectWindowShown(driver, kEntries);

    // A drag, then a fling that runs on by inertia.
    beginDrag({250, 200}, {0, 1});
    for (int i = 0; i < 30; ++i) {
        dragSteps({0, 25}, 1);
        // The driver has to be updated after each move and before the check, since it is what
        // brings the cells in line with the new window.
        driver.update();
        expectWindowShown(driver, kEntries);
    }
    release();
    // Counts the frames in which the content still moves after the release, to prove that inertia
    // really ran.
    int moving = 0;
    for (int i = 0; i < 240; ++i) {
        const float before = content->anchoredPosition().y;
        frame();
        if (content->anchoredPosition().y != before) ++moving;
        driver.update();
        expectWindowShown(driver, kEntries);
    }
    EXPECT_GT(moving, 30);
    // The drag alone covers 30 * 25 = 750 units, which is 6 whole rows and makes entry 18 the
    // first. Getting past 30 takes the fling.
    EXPECT_GT(driver.firstVisible(), 30);

    // The far end: the last row is only partly filled, the cells past the last entry are hidden.
    content->setAnchoredPosition({0, 3334.0f * 110.0f - 330.0f});
    // Any speed left from the fling would carry the content away from the end position just set.
    scroll->stopMovement();
    frame();
    driver.update();
    expectWindowShown(driver, kEntries);
    int hidden = 0;
    // shownBy is negative for a slot that shows no entry. Of the 12 places from 9993 on, 7 have an
    // entry.
    for (int slot = 0; slot < driver.poolSize(); ++slot) hidden += driver.shownBy(slot) < 0 ? 1 : 0;
    EXPECT_EQ(hidden, 5);  // the window starts at entry 9993: places for 10000 .. 10004 stay empty
    EXPECT_EQ(content->owner().childCount(), children);  // no cell was made or destroyed on the way
}

}  // namespace
}  // namespace quarn::test
