// The recycled list through real frames: drags, wheel steps and flings move it, and every frame each row on
// screen must show the entry it was bound to at the place the heights before it give, to within float rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "EventTestSupport.h"
#include "runtime/ui/LayoutElement.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/controls/PrefixSumTree.h"
#include "runtime/ui/controls/RecycledList.h"

namespace quarn::rt::test {
namespace {

// Heights that are not sums of powers of two, so that rounding in float would show.
float heightOf(int i) { return 20.3f + float((i * 37) % 61) + (i % 3 == 0 ? 0.7f : 0.0f); }

// A 400 x 300 list at screen (100, 100), 1,000 entries 1.25 apart.
class RecycledListTest : public UiEventTest {
protected:
    static constexpr float kViewTop = 400.0f;
    static constexpr float kViewBottom = 100.0f;
    static constexpr float kSpacing = 1.25f;

    void SetUp() override {
        UiEventTest::SetUp();
        Canvas& canvas = makeCanvas();
        SceneObject& view = makeImage("list", canvas.owner(), 100, 100, 400, 300);
        view.addComponent<RectMask>();
        SceneObject* c = SceneObject::create("content", &view);
        content = &UiRect::of(*c);
        SceneObject& row = makeImage("row", view, 0, 0, 400, 40);
        row.setActive(false);
        list = view.addComponent<RecycledList>();
        list->setContent(content);
        list->setRowTemplate(&row);
        list->setSpacing(kSpacing);
        list->setOnBindRow(RecycledList::BindCallback([this](SceneObject* o, int index) {
            bound[o] = index;
            ++binds[index];
        }));
    }

    void useHeights(int count) {
        heights.clear();
        for (int i = 0; i < count; ++i) heights.push_back(heightOf(i));
        list->setHeightFunction([this](int i) { return heights[std::size_t(i)]; });
        list->setItemCount(count);
    }

    // The top of entry i below the content's top, worked out here in double.
    double expectedTop(int i) const {
        double top = 0.0;
        for (int k = 0; k < i; ++k) top += double(list->itemHeight(k)) + kSpacing;
        return top;
    }

    static float worldTop(SceneObject& o) {
        Vector3 c[4];
        UiRect::of(o).getWorldCorners(c);
        return c[1].y;
    }
    static float worldBottom(SceneObject& o) {
        Vector3 c[4];
        UiRect::of(o).getWorldCorners(c);
        return c[0].y;
    }

    // Every row on screen shows the entry it was last bound to, at its exact place, and together they cover
    // the view.
    void expectRowsExact(float tolerance = 0.01f) {
        const int first = list->firstShownIndex();
        ASSERT_GE(first, 0);
        const double offset = list->scrollOffset();
        for (int i = first; i < first + list->shownCount(); ++i) {
            SCOPED_TRACE(i);
            SceneObject* row = list->rowFor(i);
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(row->activeInHierarchy());
            EXPECT_EQ(bound[row], i);
            EXPECT_NEAR(worldTop(*row), kViewTop - (expectedTop(i) - offset), tolerance);
            EXPECT_NEAR(worldTop(*row) - worldBottom(*row), list->itemHeight(i), tolerance);
        }
        SceneObject* top = list->rowFor(first);
        SceneObject* last = list->rowFor(first + list->shownCount() - 1);
        EXPECT_GE(worldTop(*top), kViewTop - tolerance);
        // Below the last row is the entry after it (spacing first), or the view's bottom.
        if (first + list->shownCount() < list->itemCount()) {
            EXPECT_LE(worldBottom(*last) - kSpacing, kViewBottom + tolerance);
        }
    }

    int liveRows() const { return content->sceneObject()->childCount(); }

    UiRect* content = nullptr;
    RecycledList* list = nullptr;
    std::vector<float> heights;
    std::map<SceneObject*, int> bound;
    std::map<int, int> binds;
};

TEST(PrefixSumTree, SumsAndLookupsMatchAPlainRunningSum) {
    std::vector<double> values;
    for (int i = 0; i < 1000; ++i) values.push_back(i % 7 == 0 ? 0.0 : 0.1 * (i % 13) + 3.3);
    PrefixSumTree tree;
    tree.assign(values);
    tree.set(500, 12.7);
    values[500] = 12.7;
    tree.set(0, 4.4);
    values[0] = 4.4;
    double sum = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_NEAR(tree.prefix(i), sum, 1e-9) << i;
        if (values[i] > 0.0) {
            // The entry's own top, a point inside it and one just before its end all find it.
            EXPECT_EQ(tree.indexAt(tree.prefix(i)), i);
            EXPECT_EQ(tree.indexAt(sum + values[i] * 0.5), i);
            EXPECT_EQ(tree.indexAt(sum + values[i] * 0.999), i);
        }
        sum += values[i];
    }
    EXPECT_NEAR(tree.total(), sum, 1e-9);
    EXPECT_EQ(tree.indexAt(-5.0), 0u);
    EXPECT_EQ(tree.indexAt(sum + 100.0), values.size() - 1);
    PrefixSumTree empty;
    EXPECT_EQ(empty.indexAt(3.0), 0u);
    EXPECT_EQ(empty.total(), 0.0);
}

TEST_F(RecycledListTest, DragsAndWheelStepsShowEveryEntryAtItsPlaceFromAFixedPool) {
    useHeights(1000);
    frame();
    expectRowsExact();
    EXPECT_NEAR(list->contentHeight(), expectedTop(999) + list->itemHeight(999), 1e-6);
    EXPECT_NEAR(content->rect().height, list->contentHeight(), 0.01);
    const int pool = liveRows();
    // Worked out from the smallest height (20.3, entry 61) and the spacing: ceil(300 / 21.55) + 2.
    EXPECT_EQ(pool, 16);
    // A drag upwards, many frames long: the rows follow the content and are reused as entries come and go.
    mouseDown({300, 150});
    Vector2 p(300, 150);
    for (int i = 0; i < 60; ++i) {
        p.y += 13.7f;
        if (p.y > 390) {
            mouseUp(p);
            p.y = 150;
            mouseDown(p);
        }
        mouseMove(p);
        if (list->dragging()) expectRowsExact();
    }
    mouseUp(p);
    EXPECT_GT(list->scrollOffset(), 300.0);
    for (int i = 0; i < 20; ++i) {
        input().injectScroll({0, -3});
        frame();
        expectRowsExact();
    }
    EXPECT_EQ(liveRows(), pool);  // no row was made after the first frame
    EXPECT_LE(list->shownCount(), list->poolSize() == 0 ? pool : list->poolSize());
}

TEST_F(RecycledListTest, AFlingRebindsRowsInOrderAndStopsWithRowsExact) {
    useHeights(1000);
    frame();
    mouseDown({300, 120});
    Vector2 p(300, 120);
    for (int i = 0; i < 10; ++i) {
        p.y += 25;
        mouseMove(p);
    }
    mouseUp(p);
    ASSERT_GT(list->velocity().y, 1000.0f);
    const double released = list->scrollOffset();
    int lastFirst = list->firstShownIndex();
    for (int i = 0; i < 600 && list->velocity() != Vector2::zero(); ++i) {
        frame();
        EXPECT_GE(list->firstShownIndex(), lastFirst);  // moving one way: the window never steps back
        lastFirst = list->firstShownIndex();
        expectRowsExact();
    }
    EXPECT_EQ(list->velocity(), Vector2::zero());
    EXPECT_GT(list->scrollOffset(), released + 300.0);
}

struct JumpCase {
    int index;
    bool atEnd;  // the content ends before the entry could reach the top
};

class RecycledListJumpTest : public RecycledListTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(RecycledListJumpTest, JumpPutsTheEntryAtTheTopOrTheLastEntryAtTheBottom) {
    const JumpCase c = GetParam();
    useHeights(1000);
    frame();
    ASSERT_EQ(list->itemTop(c.index) > list->contentHeight() - 300.0, c.atEnd);
    list->scrollToIndex(c.index);
    for (int check = 0; check < 2; ++check) {  // at once, and after a frame
        SCOPED_TRACE(check);
        SceneObject* row = list->rowFor(c.index);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(bound[row], c.index);
        if (c.atEnd) {
            SceneObject* last = list->rowFor(999);
            ASSERT_NE(last, nullptr);
            EXPECT_NEAR(worldBottom(*last), kViewBottom, 0.01f);
            EXPECT_NEAR(list->scrollOffset(), list->contentHeight() - 300.0, 0.01);
        } else {
            EXPECT_NEAR(worldTop(*row), kViewTop, 0.01f);
            EXPECT_NEAR(list->scrollOffset(), expectedTop(c.index), 0.01);
        }
        expectRowsExact();
        frame();
    }
    EXPECT_EQ(list->velocity(), Vector2::zero());  // in bounds: nothing springs
}

INSTANTIATE_TEST_SUITE_P(Indexes, RecycledListJumpTest,
                         ::testing::Values(JumpCase{0, false}, JumpCase{1, false}, JumpCase{517, false},
                                           JumpCase{994, false}, JumpCase{995, true},
                                           JumpCase{999, true}));

TEST_F(RecycledListTest, HeightsChangedLaterMoveWhatFollowsButNotTheRowsOnScreen) {
    useHeights(1000);
    list->scrollToIndex(400);
    frame();
    const double before = list->itemTop(450);
    const float shownTop = worldTop(*list->rowFor(402));
    // An entry above the view grows: everything below it moves down the content, the view follows.
    list->setItemHeight(10, list->itemHeight(10) + 33.3f);
    frame();
    EXPECT_NEAR(list->itemTop(450), before + 33.3, 1e-3);
    EXPECT_NEAR(worldTop(*list->rowFor(402)), shownTop, 0.01f);
    expectRowsExact();
    // One on screen shrinks: the ones after it come up, the ones before stay.
    const float above = worldTop(*list->rowFor(402));
    const float below = worldTop(*list->rowFor(404));
    list->setItemHeight(403, list->itemHeight(403) - 10.1f);
    frame();
    EXPECT_NEAR(worldTop(*list->rowFor(402)), above, 0.01f);
    EXPECT_NEAR(worldTop(*list->rowFor(404)), below + 10.1f, 0.01f);
    expectRowsExact();
    // The function's answer changes: RefreshItem asks again and binds the row again.
    heights[403] = 77.7f;
    const int bindsBefore = binds[403];
    list->refreshItem(403);
    frame();
    EXPECT_FLOAT_EQ(list->itemHeight(403), 77.7f);
    EXPECT_EQ(binds[403], bindsBefore + 1);
    expectRowsExact();
    // The jump to the end still ends exactly at the last entry.
    list->scrollToIndex(999);
    frame();
    EXPECT_NEAR(worldBottom(*list->rowFor(999)), kViewBottom, 0.01f);
}

TEST_F(RecycledListTest, RowsWithoutAHeightFunctionAreMeasuredOnceWhenFirstShown) {
    // Each entry's row asks for a height through its layout element; the template is 40 high.
    list->setOnBindRow(RecycledList::BindCallback([this](SceneObject* o, int index) {
        bound[o] = index;
        ++binds[index];
        LayoutElement* e = o->getComponent<LayoutElement>();
        if (!e) e = o->addComponent<LayoutElement>();
        e->setPreferredHeight(heightOf(index));
    }));
    list->setItemCount(300);
    frame();
    EXPECT_FLOAT_EQ(list->itemHeight(0), heightOf(0));
    EXPECT_FLOAT_EQ(list->itemHeight(299), 40.0f);  // not shown yet: the estimate
    expectRowsExact();
    // To the end: the rows there are measured as they show, and the last one still ends at the bottom.
    list->scrollToIndex(299);
    EXPECT_FLOAT_EQ(list->itemHeight(299), heightOf(299));
    EXPECT_NEAR(worldBottom(*list->rowFor(299)), kViewBottom, 0.01f);
    frame();
    EXPECT_NEAR(worldBottom(*list->rowFor(299)), kViewBottom, 0.01f);
    expectRowsExact();
    // Back up with the wheel: newly measured rows above the view do not move the rows on screen.
    mouseMove({300, 250});
    for (int i = 0; i < 30; ++i) {
        const int first = list->firstShownIndex();
        const float top = worldTop(*list->rowFor(first));
        input().injectScroll({0, 2});
        frame();
        if (list->rowFor(first)) {
            EXPECT_NEAR(worldTop(*list->rowFor(first)), top - 2.0f, 0.01f);
        }
        expectRowsExact();
    }
    // Measured once: showing an entry again binds it but keeps the height it had.
    list->scrollToIndex(0);
    frame();
    const int before = binds[1];
    list->scrollToIndex(100);
    frame();
    list->scrollToIndex(0);
    frame();
    EXPECT_GT(binds[1], before);
    EXPECT_FLOAT_EQ(list->itemHeight(1), heightOf(1));
}

TEST_F(RecycledListTest, BadArgumentsNameTheMember) {
    useHeights(10);
    struct Case {
        std::function<void()> call;
        const char* member;
    };
    const Case cases[] = {
        {[&] { list->setItemCount(-1); }, "itemCount"},
        {[&] { list->setItemCount(20'000'000); }, "itemCount"},
        {[&] { list->setItemHeight(10, 5); }, "SetItemHeight"},
        {[&] { list->setItemHeight(2, -1); }, "SetItemHeight"},
        {[&] { list->setItemHeight(2, NAN); }, "SetItemHeight"},
        {[&] { list->scrollToIndex(-1); }, "ScrollToIndex"},
        {[&] { list->itemTop(10); }, "ItemTop"},
        {[&] { list->setSpacing(-2); }, "spacing"},
        {[&] { list->setPoolSize(-1); }, "poolSize"},
        {[&] {
             heights[3] = -4;
             list->setItemCount(10);
         },
         "heightFunction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.member), std::string::npos) << e.what();
        }
    }
    heights[3] = 4;
    list->setItemCount(10);
    frame();
    EXPECT_THROW(list->setPoolSize(list->shownCount() + 5), std::exception);  // the pool is made
}

TEST_F(RecycledListTest, AShortListRestsAtTheTopAndAnEmptyOneShowsNothing) {
    useHeights(3);
    frame();
    EXPECT_EQ(list->firstShownIndex(), 0);
    EXPECT_EQ(list->shownCount(), 3);
    expectRowsExact();
    list->scrollToIndex(2);  // nothing to scroll: it stays at the top
    EXPECT_EQ(list->scrollOffset(), 0.0);
    list->setItemCount(0);
    frame();
    EXPECT_EQ(list->firstShownIndex(), -1);
    EXPECT_EQ(list->rowFor(0), nullptr);
    for (int i = 0; i < content->sceneObject()->childCount(); ++i) {
        EXPECT_FALSE(content->sceneObject()->child(i)->activeSelf());
    }
}

}  // namespace
}  // namespace quarn::rt::test
