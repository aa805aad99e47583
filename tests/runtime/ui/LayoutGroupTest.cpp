// Layout groups, layout elements and content-size fitters through real frames: where children land for each
// kind of group, what re-lays them (and that nothing does when nothing changed), and fitting to content.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "runtime/ui/ContentSizeFitter.h"
#include "runtime/ui/GridLayoutGroup.h"
#include "runtime/ui/HorizontalLayoutGroup.h"
#include "runtime/ui/LayoutElement.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/VerticalLayoutGroup.h"

namespace quarn::rt::test {
namespace {

// A child's rect as seen from its parent's upper-left corner: left, top (down is positive), width, height.
struct Box {
    float left, top, width, height;
};

Box boxOf(UiRect& child) {
    UiRect& parent = *child.parentRect();
    Rect p = parent.rect();
    Rect c = child.rect();
    Vector2 at = child.anchoredPosition();
    // The child's pivot sits at its anchor point (upper-left of the parent for laid-out children) + anchoredPosition.
    Vector2 anchor(p.xMin() + child.anchorMin().x * p.width, p.yMin() + child.anchorMin().y * p.height);
    float left = anchor.x + at.x + c.xMin() - p.xMin();
    float top = p.yMax() - (anchor.y + at.y + c.yMax());
    return {left, top, c.width, c.height};
}

void expectBox(UiRect& child, Box expected, const std::string& what) {
    Box b = boxOf(child);
    EXPECT_NEAR(b.left, expected.left, 1e-3f) << what << " left";
    EXPECT_NEAR(b.top, expected.top, 1e-3f) << what << " top";
    EXPECT_NEAR(b.width, expected.width, 1e-3f) << what << " width";
    EXPECT_NEAR(b.height, expected.height, 1e-3f) << what << " height";
}

class LayoutGroupTest : public UiTest {
protected:
    // A child with layout sizes set by a layout element (a value below 0 leaves it unset).
    UiRect& element(SceneObject* parent, Vector2 preferred, Vector2 min = {-1, -1}, Vector2 flexible = {-1, -1},
                    Vector2 pivot = {0.5f, 0.5f}) {
        UiRect& r = makeRect("child", parent, {5, 5}, {0.5f, 0.5f}, {0.5f, 0.5f}, pivot);
        auto* e = r.sceneObject()->addComponent<LayoutElement>();
        e->setPreferredWidth(preferred.x);
        e->setPreferredHeight(preferred.y);
        e->setMinWidth(min.x);
        e->setMinHeight(min.y);
        e->setFlexibleWidth(flexible.x);
        e->setFlexibleHeight(flexible.y);
        return r;
    }
    template <class G>
    G& group(UiRect& rect) {
        return *rect.sceneObject()->addComponent<G>();
    }
    // Frames until nothing is left to lay out (at most a few).
    void settle() {
        for (int i = 0; i < 4; ++i) frame();
        ASSERT_EQ(ui().pendingLayouts(), 0u);
    }
};

TEST_F(LayoutGroupTest, HorizontalGroupPlacesChildrenByPaddingSpacingAlignmentAndSizes) {
    struct Case {
        const char* name;
        float width;
        TextAnchor alignment;
        bool expandWidth;
        bool controlHeight;
        std::vector<Box> expected;
    };
    // Preferred widths 50, 60.5, 30 (minimum 10 each), heights 20; padding 10/20/5/15, spacing 7: the line
    // wants 140.5 + 14 = 154.5 of the 270 (or 70) units inside the padding; the height inside is 80.
    const Case cases[] = {
        {"surplus aligned to the middle", 300, TextAnchor::MiddleCenter, false, true,
         {{67.75f, 35, 50, 20}, {124.75f, 35, 60.5f, 20}, {192.25f, 35, 30, 20}}},
        {"surplus aligned lower right", 300, TextAnchor::LowerRight, false, true,
         {{125.5f, 65, 50, 20}, {182.5f, 65, 60.5f, 20}, {250, 65, 30, 20}}},
        // 115.5 surplus shared by three flexible children, 38.5 each.
        {"surplus shared by force-expanded children", 300, TextAnchor::UpperLeft, true, true,
         {{10, 5, 88.5f, 20}, {105.5f, 5, 99, 20}, {211.5f, 5, 68.5f, 20}}},
        // 70 inside: t = (70 - 44) / (154.5 - 44) of the way from minimum to preferred; sizes fill it exactly.
        {"too narrow: shrunk toward the minimum", 100, TextAnchor::UpperLeft, false, true,
         {{10, 5, 19.41176f, 20}, {36.41176f, 5, 21.88235f, 20}, {65.29412f, 5, 14.70588f, 20}}},
        // Heights not controlled: each child keeps its 5 units and is aligned in the 80.
        {"heights left to the children", 300, TextAnchor::MiddleLeft, false, false,
         {{10, 42.5f, 50, 5}, {67, 42.5f, 60.5f, 5}, {134.5f, 42.5f, 30, 5}}},
    };
    for (const Case& c : cases) {
        UiRect& root = makeRect("row", nullptr, {c.width, 100});
        auto& g = group<HorizontalLayoutGroup>(root);
        g.setPaddingLeft(10);
        g.setPaddingRight(20);
        g.setPaddingTop(5);
        g.setPaddingBottom(15);
        g.setSpacing(7);
        g.setChildAlignment(c.alignment);
        g.setChildForceExpandWidth(c.expandWidth);
        g.setChildForceExpandHeight(false);
        g.setChildControlHeight(c.controlHeight);
        std::vector<UiRect*> children;
        for (float w : {50.0f, 60.5f, 30.0f}) children.push_back(&element(root.sceneObject(), {w, 20}, {10, -1}));
        settle();
        for (std::size_t i = 0; i < children.size(); ++i) {
            expectBox(*children[i], c.expected[i], std::string(c.name) + " #" + std::to_string(i));
        }
        engine.destroyNow(root.sceneObject());
    }
}

TEST_F(LayoutGroupTest, VerticalGroupSharesSurplusByFlexibleSizeAndKeepsPivots) {
    UiRect& root = makeRect("column", nullptr, {120, 400});
    auto& g = group<VerticalLayoutGroup>(root);
    g.setSpacing(0.1f);
    g.setChildForceExpandHeight(false);
    g.setChildForceExpandWidth(false);
    // Preferred heights 100.3 and 33.3; flexible 1 and 2 share 400 - 133.6 - 0.1 = 266.3.
    UiRect& a = element(root.sceneObject(), {-1, 100.3f}, {-1, -1}, {1, 1}, {0, 0});
    UiRect& b = element(root.sceneObject(), {60, 33.3f}, {-1, -1}, {-1, 2}, {1, 1});
    settle();
    expectBox(a, {0, 0, 120, 100.3f + 266.3f / 3}, "flexible 1");
    expectBox(b, {0, 100.3f + 266.3f / 3 + 0.1f, 60, 33.3f + 266.3f * 2 / 3}, "flexible 2");
    EXPECT_EQ(a.pivot(), Vector2(0, 0));
    EXPECT_EQ(b.pivot(), Vector2(1, 1));
}

TEST_F(LayoutGroupTest, GridReflowsWhenAChildIsSwitchedOffOrIgnoresLayout) {
    UiRect& root = makeRect("grid", nullptr, {250, 300});
    auto& g = group<GridLayoutGroup>(root);
    g.setCellSize({100, 50});
    g.setSpacing({10, 5});
    std::vector<UiRect*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&makeRect("cell" + std::to_string(i), root.sceneObject(), {1, 1}));
    settle();
    EXPECT_EQ(g.columnCount(), 2);  // (250 + 10) / 110 cells fit across
    auto expectCells = [&](std::vector<std::pair<int, Box>> expected, const char* when) {
        for (auto& [i, box] : expected) expectBox(*cells[i], box, std::string(when) + " cell" + std::to_string(i));
    };
    expectCells({{0, {0, 0, 100, 50}}, {1, {110, 0, 100, 50}}, {2, {0, 55, 100, 50}}, {3, {110, 55, 100, 50}},
                 {4, {0, 110, 100, 50}}},
                "all on");

    cells[1]->sceneObject()->setActive(false);
    frame();
    expectCells({{2, {110, 0, 100, 50}}, {3, {0, 55, 100, 50}}, {4, {110, 55, 100, 50}}}, "cell1 off");

    cells[1]->sceneObject()->setActive(true);
    cells[3]->sceneObject()->addComponent<LayoutElement>()->setIgnoreLayout(true);
    cells[3]->setAnchoredPosition({-7.5f, 3.25f});
    frame();
    expectCells({{1, {110, 0, 100, 50}}, {2, {0, 55, 100, 50}}, {4, {110, 55, 100, 50}}}, "cell1 back, cell3 ignored");
    expectNear(cells[3]->anchoredPosition(), {-7.5f, 3.25f});

    // A wider rect takes three columns; fixed counts override the width.
    root.setSizeDelta({330, 300});
    frame();
    EXPECT_EQ(g.columnCount(), 3);
    expectCells({{2, {220, 0, 100, 50}}, {4, {0, 55, 100, 50}}}, "three columns");
    g.setConstraint(GridConstraint::FixedRowCount);
    g.setConstraintCount(1);
    g.setChildAlignment(TextAnchor::UpperRight);
    frame();
    EXPECT_EQ(g.columnCount(), 4);
    // Four cells and three gaps are 430 wide in 330: aligned right, the block starts 100 to the left.
    expectCells({{0, {-100, 0, 100, 50}}, {4, {230, 0, 100, 50}}}, "one row, right aligned");
}

TEST_F(LayoutGroupTest, LongGridRowsPlaceEveryCellWithoutGatheringRounding) {
    UiRect& root = makeRect("strip", nullptr, {10000, 50}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1});
    auto& g = group<GridLayoutGroup>(root);
    g.setCellSize({0.1f, 10});
    g.setSpacing({0.2f, 0});
    g.setConstraint(GridConstraint::FixedColumnCount);
    g.setConstraintCount(1000);
    std::vector<UiRect*> cells;
    for (int i = 0; i < 1000; ++i) cells.push_back(&makeRect("c", root.sceneObject(), {1, 1}, {0, 1}, {0, 1}, {0, 1}));
    settle();
    // The 1000th cell sits at 999 * 0.3: summing 0.3 step by step would be off by more than this tolerance.
    EXPECT_NEAR(boxOf(*cells[999]).left, 999 * 0.3, 1e-4);
}

TEST_F(LayoutGroupTest, NothingIsLaidOutAtRestAndAChangeLaysOutOnlyTheGroupsAboveIt) {
    UiRect& root = makeRect("root", nullptr, {300, 300});
    // Rows keep their preferred heights, so a row that grows moves nothing above it.
    group<VerticalLayoutGroup>(root).setChildForceExpandHeight(false);
    std::vector<UiRect*> rows;
    UiRect* leaf = nullptr;
    for (int r = 0; r < 3; ++r) {
        UiRect& row = makeRect("row", root.sceneObject(), {10, 10});
        group<HorizontalLayoutGroup>(row).setChildForceExpandHeight(false);
        rows.push_back(&row);
        for (int c = 0; c < 3; ++c) leaf = &element(row.sceneObject(), {20, 30});
    }
    settle();
    frame();
    EXPECT_EQ(ui().lastStats().layoutsApplied, 0);
    EXPECT_EQ(ui().lastStats().rectsUpdated, 0);

    // The last leaf grows: its row and the root look again, the other rows do not.
    leaf->sceneObject()->getComponent<LayoutElement>()->setPreferredHeight(31.5f);
    frame();
    EXPECT_EQ(ui().lastStats().layoutsApplied, 2);
    frame();
    EXPECT_EQ(ui().lastStats().layoutsApplied, 0);
    EXPECT_EQ(ui().pendingLayouts(), 0u);
    expectBox(*rows[1], {0, 30, 300, 30}, "row above");
    expectBox(*rows[2], {0, 60, 300, 31.5f}, "grown row");
}

TEST_F(LayoutGroupTest, ChildrenMovedBetweenGroupsOrDestroyedReLayBoth) {
    UiRect& left = makeRect("left", nullptr, {100, 300});
    UiRect& right = makeRect("right", nullptr, {100, 300});
    for (UiRect* r : {&left, &right}) {
        auto& g = group<VerticalLayoutGroup>(*r);
        g.setChildForceExpandHeight(false);
    }
    UiRect& a = element(left.sceneObject(), {-1, 40});
    UiRect& b = element(left.sceneObject(), {-1, 60});
    UiRect& c = element(right.sceneObject(), {-1, 25});
    settle();
    expectBox(b, {0, 40, 100, 60}, "b under a");

    a.sceneObject()->setParent(right.sceneObject(), false);
    frame();
    expectBox(b, {0, 0, 100, 60}, "b alone on the left");
    expectBox(a, {0, 25, 100, 40}, "a after c on the right");

    engine.destroy(c.sceneObject());
    frame();  // destroyed at the end of this frame
    frame();
    expectBox(a, {0, 0, 100, 40}, "a alone on the right");
}

TEST_F(LayoutGroupTest, FitterSizesARectToItsTextAndToItsGroupsChildren) {
    UiRect& labelRect = makeRect("label", nullptr, {10, 10});
    auto* label = labelRect.sceneObject()->addComponent<TextLabel>();
    label->setFontSize(20);
    label->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    label->setText("Hello");
    auto* fit = labelRect.sceneObject()->addComponent<ContentSizeFitter>();
    fit->setHorizontalFit(FitMode::PreferredSize);
    fit->setVerticalFit(FitMode::PreferredSize);
    settle();
    float shortWidth = labelRect.rect().width;
    EXPECT_GT(shortWidth, 20.0f);
    EXPECT_NEAR(shortWidth, label->preferredWidth(), 1e-3f);
    EXPECT_NEAR(labelRect.rect().height, label->preferredHeight(), 1e-3f);
    label->setText("Hello, world of layouts");
    frame();
    EXPECT_GT(labelRect.rect().width, shortWidth * 2);
    EXPECT_NEAR(labelRect.rect().width, label->preferredWidth(), 1e-3f);

    // A list that grows with its rows: padding 4 + 8, rows 30.25 and 12.5, spacing 2.
    UiRect& list = makeRect("list", nullptr, {200, 10}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    auto& g = group<VerticalLayoutGroup>(list);
    g.setPaddingTop(4);
    g.setPaddingBottom(8);
    g.setSpacing(2);
    g.setChildForceExpandHeight(false);
    list.sceneObject()->addComponent<ContentSizeFitter>()->setVerticalFit(FitMode::PreferredSize);
    element(list.sceneObject(), {-1, 30.25f});
    UiRect& second = element(list.sceneObject(), {-1, 12.5f}, {-1, 6});
    settle();
    EXPECT_NEAR(list.rect().height, 56.75f, 1e-4f);
    EXPECT_NEAR(list.rect().width, 200.0f, 1e-4f);
    expectBox(second, {0, 36.25f, 200, 12.5f}, "second row");
    second.sceneObject()->setActive(false);
    frame();
    EXPECT_NEAR(list.rect().height, 42.25f, 1e-4f);
    // Minimum size instead: 4 + 8 + the first row's minimum (none set: 0).
    list.sceneObject()->getComponent<ContentSizeFitter>()->setVerticalFit(FitMode::MinSize);
    frame();
    EXPECT_NEAR(list.rect().height, 12.0f, 1e-4f);
}

TEST_F(LayoutGroupTest, BadValuesAreRefusedAndKeepTheOldOnes) {
    UiRect& root = makeRect("grid", nullptr, {100, 100});
    auto& g = group<GridLayoutGroup>(root);
    EXPECT_THROW(g.setConstraintCount(0), std::invalid_argument);
    EXPECT_THROW(g.setCellSize({-1, 5}), std::invalid_argument);
    EXPECT_THROW(g.setPaddingLeft(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(g.setChildAlignment(static_cast<TextAnchor>(9)), std::invalid_argument);
    EXPECT_EQ(g.constraintCount(), 2);
    EXPECT_EQ(g.cellSize(), Vector2(100, 100));
    EXPECT_EQ(g.paddingLeft(), 0.0f);
    auto* fit = root.sceneObject()->addComponent<ContentSizeFitter>();
    EXPECT_THROW(fit->setVerticalFit(static_cast<FitMode>(3)), std::invalid_argument);
}

}  // namespace
}  // namespace quarn::rt::test
