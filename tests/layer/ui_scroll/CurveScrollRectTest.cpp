#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ScrollTestSupport.h"
#include "layer/ui/scroll/CurveScrollRect.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/controls/Button.h"

namespace quarn::test {
namespace {

constexpr float kRowHeight = 100.0f;   // H
constexpr float kViewHeight = 700.0f;  // V: seven rows, so row 3 sits in the middle at the top of the list
constexpr float kViewTop = 800.0f;     // the list covers screen (100, 100) to (500, 800)

// A curve list of 400 x 700 at screen (100, 100), its content at the top, pivot on the top edge. Rows are
// 400 x 100, each with an image (what the pointer hits), a button, a "label" child and a "line" child.
class CurveListTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        rt::SceneObject& view = makeImage("list", canvas->owner(), 100, 100, 400, kViewHeight);
        rt::SceneObject* c = rt::SceneObject::create("content", &view);
        content = &rt::UiRect::of(*c);
        content->setAnchorMin({0, 1});
        content->setAnchorMax({1, 1});
        content->setPivot({0.5f, 1});
        content->setSizeDelta({0, 0});
        content->setAnchoredPosition({0, 0});
        list = view.addComponent<CurveScrollRect>();
        list->setContent(content);
        list->setHorizontal(false);
        list->onItemSelect().addListener([this](int k) { selections.push_back({k, p()}); });
    }

    rt::SceneObject& addRow(int i, bool withButton = true, bool withLabel = true, bool withLine = true) {
        rt::SceneObject* row = rt::SceneObject::create("row" + std::to_string(i), &content->owner());
        rt::UiRect& r = rt::UiRect::of(*row);
        r.setAnchorMin({0.5f, 1});
        r.setAnchorMax({0.5f, 1});
        r.setPivot({0.5f, 1});
        r.setSizeDelta({400, kRowHeight});
        row->addComponent<rt::Image>();
        if (withButton) row->addComponent<rt::Button>();
        if (withLabel) {
            rt::SceneObject* label = rt::SceneObject::create("label", row);
            rt::UiRect::of(*label);
            label->addComponent<rt::TextLabel>()->setRaycastTarget(false);
        }
        if (withLine) rt::UiRect::of(*rt::SceneObject::create("line", row));
        return *row;
    }
    void addRows(int n) {
        for (int i = 0; i < n; ++i) addRow(i);
    }
    // n rows, taken by initItemList, and one frame for the first layout pass.
    void makeList(int n) {
        addRows(n);
        list->initItemList(n);
        frame();
    }

    float p() const { return content->anchoredPosition().y; }
    rt::SceneObject& row(int i) const { return *content->owner().child(i); }
    rt::TextLabel& label(int i) const { return *row(i).find("label")->getComponent<rt::TextLabel>(); }
    // The middle of row i on screen at the current scroll position (rows never shrink below 60% of 400).
    Vector2 rowPoint(int i) const { return {300.0f, kViewTop + p() - (float(i) + 0.5f) * kRowHeight}; }

    // Runs frames until the content stops moving and no glide is left (at most `limit` frames).
    void settle(int limit = 600) {
        float last = p();
        int still = 0;
        for (int i = 0; i < limit && still < 5; ++i) {
            frame();
            still = (p() == last && !list->gliding()) ? still + 1 : 0;
            last = p();
        }
    }

    // Drags the list so that the content moves by `dy` (up is positive) in steps of at most 10, holding still
    // at the end so that the release does not fling.
    void dragContentBy(float dy, Vector2 at = {300, 450}) {
        const float dir = dy >= 0 ? 1.0f : -1.0f;
        beginDrag(at, {0, dir});
        float left = std::fabs(dy);
        while (left > 0) {
            const float step = std::min(left, 10.0f);
            dragSteps({0, dir * step}, 1);
            left -= step;
        }
    }

    rt::UiRect* content = nullptr;
    CurveScrollRect* list = nullptr;
    std::vector<std::pair<int, float>> selections;  // (row number, p when raised)
};

// The curve at distance d from the centre line, with the initial rates.
struct Curve {
    float scale, x, alpha;
};
Curve curveAt(float d) {
    d = std::min(d, kViewHeight / 1.5f);
    const float c = std::cos(2.0f * d / kViewHeight);
    return {0.5f + 0.5f * c, 35.0f - 55.0f * c, c * c * c};
}

TEST_F(CurveListTest, CentredRowIsFullSizeAndFarRowsShrinkWithTheInitialRates) {
    makeList(12);
    // At the top of the list the centre line runs through row 3.
    EXPECT_FLOAT_EQ(row(3).localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(row(3).localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(row(3).localScale().z, 1.0f);
    EXPECT_FLOAT_EQ(row(3).localPosition().x, -20.0f);
    EXPECT_FLOAT_EQ(label(3).color().a, 1.0f);
    EXPECT_EQ(label(3).color().r, 1.0f);
    // Rows 10 and 11 are V/1.5 or more from the centre: the far end of the curve.
    for (int i : {10, 11}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(row(i).localScale().x, 0.6176f, 1e-4f);
        EXPECT_NEAR(row(i).localPosition().x, 22.06f, 1e-2f);
        EXPECT_NEAR(label(i).color().a, 0.013f, 1e-3f);
        EXPECT_FLOAT_EQ(row(i).localPosition().y, -float(i) * kRowHeight);  // y is left alone
    }
    // Row 0 is three rows above the centre.
    const Curve c0 = curveAt(300);
    EXPECT_NEAR(row(0).localScale().x, c0.scale, 1e-5f);
    EXPECT_NEAR(row(0).localPosition().x, c0.x, 1e-4f);
    EXPECT_NEAR(label(0).color().a, c0.alpha, 1e-5f);

    // Dragged up by two rows, row 5 is in the middle and row 3 two rows above it.
    dragContentBy(200);
    EXPECT_FLOAT_EQ(p(), 200.0f);
    EXPECT_FLOAT_EQ(row(5).localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(row(5).localPosition().x, -20.0f);
    const Curve c3 = curveAt(200);
    EXPECT_NEAR(row(3).localScale().x, c3.scale, 1e-5f);
    EXPECT_NEAR(row(3).localPosition().x, c3.x, 1e-4f);
    EXPECT_NEAR(label(3).color().a, c3.alpha, 1e-5f);
}

TEST_F(CurveListTest, SelectionFollowsTheTopRowWithHalvesRoundedToEven) {
    makeList(12);
    EXPECT_TRUE(selections.empty());  // the list starts on row 1
    dragContentBy(0, {300, 450});
    for (int i = 0; i < 6; ++i) dragSteps({0, 50}, 1);  // p = 50, 100, ..., 300
    // [0.5] = 0 keeps row 1; [1.5] = 2 gives row 3 at 150; [2.5] = 2 keeps it at 250.
    const std::vector<std::pair<int, float>> up = {{2, 100.0f}, {3, 150.0f}, {4, 300.0f}};
    EXPECT_EQ(selections, up);
    selections.clear();
    for (int i = 0; i < 6; ++i) dragSteps({0, -50}, 1);
    const std::vector<std::pair<int, float>> down = {{3, 250.0f}, {2, 100.0f}, {1, 50.0f}};
    EXPECT_EQ(selections, down);
    EXPECT_EQ(list->selectedItemIndex(), 1);
}

// One glide: optionally from a row reached with jumpToItem first, then a click on a row (by sibling index) or
// a jumpToItem, and where the content ends up.
struct GlideCase {
    const char* what;
    int rows;
    int startRow;    // 0: start at the top; k: jumpToItem(k) and settle first
    int clickRow;    // -1: no click
    int jumpTo;      // 0: no jump
    float expected;  // p after the glide
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.what; }

class CurveGlideTest : public CurveListTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(CurveGlideTest, GlidesStayWithinTheContent) {
    const GlideCase& g = GetParam();
    makeList(g.rows);
    if (g.startRow) {
        list->jumpToItem(g.startRow);
        settle();
    }
    if (g.clickRow >= 0) {
        click(rowPoint(g.clickRow));
    } else {
        list->jumpToItem(g.jumpTo);
    }
    EXPECT_FLOAT_EQ(list->glideTarget(), g.expected);
    if (g.clickRow < 0) {
        EXPECT_TRUE(list->gliding());
    }
    EXPECT_FALSE(list->dragPossible());
    settle();
    EXPECT_FALSE(list->gliding());
    EXPECT_FLOAT_EQ(p(), g.expected);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
    EXPECT_EQ(list->selectedItemIndex(), int(g.expected / kRowHeight) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, CurveGlideTest,
    ::testing::Values(
        // 12 rows: C = 1200, V = 700, so targets lie in 0 .. 500.
        GlideCase{"sibling 3 is the top", 12, 0, 3, 0, 0.0f},
        GlideCase{"sibling 1 clamps to 0", 12, 0, 1, 0, 0.0f},
        GlideCase{"sibling 0 clamps to 0", 12, 0, 0, 0, 0.0f},
        GlideCase{"sibling 6", 12, 0, 6, 0, 300.0f},
        GlideCase{"sibling 9 clamps to C - V", 12, 4, 9, 0, 500.0f},
        GlideCase{"jump to 1", 12, 4, -1, 1, 0.0f},
        GlideCase{"jump to 4", 12, 0, -1, 4, 300.0f},
        GlideCase{"jump to N", 12, 0, -1, 12, 500.0f},
        // 8 rows: C - V = 100 is less than (N - 1) H.
        GlideCase{"jump to N, short overhang", 8, 0, -1, 8, 100.0f},
        GlideCase{"sibling 5 clamps to C - V", 8, 0, 5, 0, 100.0f},
        // 5 rows are shorter than the viewport: every target is 0.
        GlideCase{"short list, click", 5, 0, 4, 0, 0.0f},
        GlideCase{"short list, jump to N", 5, 0, -1, 5, 0.0f}),
    [](const ::testing::TestParamInfo<GlideCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(CurveListTest, ClickUsesTheRowsSiblingIndexAtTheTimeOfTheClick) {
    makeList(12);
    const Vector2 at = rowPoint(6);  // row 6's place on screen
    row(6).setSiblingIndex(8);       // now the row with sibling index 8
    click(at);
    settle();
    EXPECT_FLOAT_EQ(p(), 500.0f);  // (8 - 3) H, within the limit
}

TEST_F(CurveListTest, ADragStopsAGlideAtOnceAndTheListSettlesOnTheTopRowAfterwards) {
    makeList(12);
    list->jumpToItem(4);
    frames(3);
    ASSERT_TRUE(list->gliding());
    mouseDown({300, 450});  // the press alone may begin a drag: the glide stops
    EXPECT_FALSE(list->gliding());
    EXPECT_TRUE(list->dragPossible());
    const float stopped = p();
    EXPECT_GT(stopped, 100.0f);
    EXPECT_LT(stopped, 300.0f);
    frames(5);
    EXPECT_FLOAT_EQ(p(), stopped);  // no glide and no settling while a drag may begin

    // A quick flick up: the content keeps moving by inertia after the release and only then settles.
    pointer = {300, 450};
    mouseMove(pointer += Vector2(0, 11));
    dragSteps({0, 20}, 3);
    release();
    EXPECT_FALSE(list->dragPossible());
    EXPECT_GT(std::fabs(list->velocity().y), 30.0f);
    const float released = p();
    frame();
    EXPECT_GT(p(), released);  // inertia, not yet the settle
    settle();
    EXPECT_EQ(std::fabs(list->velocity().y) < 30.0f, true);
    const int k = list->selectedItemIndex();
    EXPECT_FLOAT_EQ(p(), float(k - 1) * kRowHeight);
    EXPECT_GT(p(), stopped);
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back().first, k);
}

TEST_F(CurveListTest, ASlowDragSettlesOnTheRowNearestTheTop) {
    makeList(12);
    dragContentBy(140);
    holdStill();
    release();
    settle();
    EXPECT_FLOAT_EQ(p(), 100.0f);  // [1.4] + 1 = row 2 at the top
    EXPECT_EQ(list->selectedItemIndex(), 2);
    dragContentBy(60);
    holdStill();
    release();
    settle();
    EXPECT_FLOAT_EQ(p(), 200.0f);  // 160: [1.6] + 1 = row 3
}

TEST_F(CurveListTest, ReinitialisingWithoutMovingDoesNotReapplyTheCurve) {
    makeList(12);
    const float scale0 = row(0).localScale().x;
    ASSERT_LT(scale0, 1.0f);
    ASSERT_NE(row(0).localPosition().x, 0.0f);
    const auto passes = list->layoutPassCount();

    list->initItemList(12);  // puts every row back at x = 0
    frames(3);
    EXPECT_EQ(list->layoutPassCount(), passes);
    EXPECT_FLOAT_EQ(row(0).localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(row(3).localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(row(0).localScale().x, scale0);

    list->listDeltaX = -19.0f;  // a rate change brings the curve back at the next frame
    frame();
    EXPECT_EQ(list->layoutPassCount(), passes + 1);
    EXPECT_FLOAT_EQ(row(3).localPosition().x, -19.0f);
    EXPECT_NEAR(row(0).localPosition().x, curveAt(300).x + (-19.0f + 20.0f) * std::cos(600.0f / 700.0f), 1e-4f);
}

TEST_F(CurveListTest, AResetListSkipsTheLayoutPassUntilTheContentMoves) {
    makeList(12);
    const auto passes = list->layoutPassCount();
    frames(10);
    EXPECT_EQ(list->layoutPassCount(), passes);
    dragContentBy(200);
    EXPECT_GT(list->layoutPassCount(), passes);
    holdStill();
    release();
    settle();
    ASSERT_FLOAT_EQ(p(), 200.0f);
    const auto resting = list->layoutPassCount();
    frames(10);
    EXPECT_EQ(list->layoutPassCount(), resting);
    // A move within the approximate-equality tolerance (1e-6 relative) is still at rest.
    content->setAnchoredPosition({0, 200.0001f});
    frame();
    EXPECT_EQ(list->layoutPassCount(), resting);
    EXPECT_FLOAT_EQ(p(), 200.0f);  // and the settle step puts it back
    content->setAnchoredPosition({0, 201.0f});
    frame();
    EXPECT_EQ(list->layoutPassCount(), resting + 1);
}

TEST_F(CurveListTest, MarkerIsShownOnARowAndFadesAQuarterRowAway) {
    rt::SceneObject& markerText = makeBox("selectedText", canvas->owner(), 600, 100, 100, 30);
    auto* text = markerText.addComponent<rt::TextLabel>();
    auto* icon = makeImage("selectedIcon", canvas->owner(), 600, 200, 30, 30).getComponent<rt::Image>();
    list->setSelectedText(text);
    list->setSelectedIcon(icon);
    makeList(12);
    EXPECT_EQ(text->color(), rt::Color(0, 0, 0, 1));
    EXPECT_EQ(icon->color(), rt::Color(1, 1, 1, 1));

    dragContentBy(0);
    const std::vector<std::pair<float, float>> table = {
        {10.0f, 0.6f}, {25.0f, 0.0f}, {50.0f, 0.0f}, {75.0f, 0.0f}, {90.0f, 0.6f}, {100.0f, 1.0f}, {110.0f, 0.6f}};
    float at = 0;
    for (const auto& [target, alpha] : table) {
        SCOPED_TRACE(target);
        dragSteps({0, target - at}, 1);
        at = target;
        ASSERT_FLOAT_EQ(p(), target);
        EXPECT_NEAR(text->color().a, alpha, 1e-5f);
        EXPECT_NEAR(icon->color().a, alpha, 1e-5f);
        EXPECT_EQ(text->color().r, 0.0f);
        EXPECT_EQ(icon->color().r, 1.0f);
    }
    // Pulled beyond its start the list shows the marker fully.
    dragSteps({0, -150}, 1);
    ASSERT_LT(p(), 0.0f);
    EXPECT_FLOAT_EQ(text->color().a, 1.0f);
    EXPECT_FLOAT_EQ(icon->color().a, 1.0f);
}

TEST_F(CurveListTest, APressThatIsNeitherADragNorARowClickKeepsTheListFromSettling) {
    makeList(5);  // rows cover screen y 300 .. 800; below them is the list's own image
    // The content is shorter than the view, so only an unrestricted scroll view leaves it where it is put.
    list->setMovementType(rt::ScrollMovementType::Unrestricted);
    content->setAnchoredPosition({0, 30});
    settle();
    EXPECT_FLOAT_EQ(p(), 0.0f);  // normally the list settles on row 1

    click({300, 150});
    EXPECT_TRUE(list->dragPossible());
    content->setAnchoredPosition({0, 30});
    frames(60);
    EXPECT_FLOAT_EQ(p(), 30.0f);

    list->jumpToItem(1);
    settle();
    EXPECT_FLOAT_EQ(p(), 0.0f);
}

TEST_F(CurveListTest, BeforeTheRowsAreFoundTheFrameStepDoesNothing) {
    addRows(4);  // present, but initItemList was never called
    content->setSizeDelta({0, 2000});
    content->setAnchoredPosition({0, 137});
    frames(10);
    EXPECT_FLOAT_EQ(p(), 137.0f);
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(list->layoutPassCount(), 0u);
    EXPECT_EQ(row(1).localScale().x, 1.0f);
}

TEST_F(CurveListTest, InitMovesTheContentAfterTakingTheRows) {
    addRows(12);
    content->setAnchoredPosition({7, 0});
    list->init(300, 12);
    EXPECT_EQ(content->anchoredPosition(), Vector2(7, 300));
    EXPECT_EQ(content->sizeDelta(), Vector2(0, 1200));
    EXPECT_FLOAT_EQ(list->itemHeight(), kRowHeight);
    EXPECT_FLOAT_EQ(list->viewHeight(), kViewHeight);
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(rt::UiRect::of(row(i)).anchoredPosition().y, -100.0f * i);
    EXPECT_FALSE(row(11).find("line")->activeSelf());
    EXPECT_TRUE(row(10).find("line")->activeSelf());
    frame();
    EXPECT_FLOAT_EQ(row(6).localScale().x, 1.0f);  // p = 300 puts row 6 in the middle
}

TEST_F(CurveListTest, InitItemListRefusesRowsItCannotUse) {
    {
        SCOPED_TRACE("no content children: nothing changes");
        list->initItemList(3);
        EXPECT_EQ(list->itemCount(), 0);
        EXPECT_EQ(list->itemHeight(), 0.0f);
    }
    addRows(4);
    EXPECT_THROW(list->initItemList(0), std::out_of_range);
    EXPECT_THROW(list->initItemList(5), std::out_of_range);
    EXPECT_EQ(list->itemCount(), 4);  // the lists were replaced before the missing row was found
    list->initItemList(4);
    EXPECT_EQ(list->itemCount(), 4);

    addRow(4, /*withButton=*/false);
    try {
        list->initItemList(5);
        ADD_FAILURE() << "a row without a button was taken";
    } catch (const rt::EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("no Button"), std::string::npos) << e.what();
    }
}

TEST_F(CurveListTest, ALastRowWithoutItsLineIsRefusedAfterTheRowsArePlaced) {
    addRows(3);
    rt::SceneObject& last = addRow(3, true, true, /*withLine=*/false);
    EXPECT_THROW(list->initItemList(4), rt::EngineError);
    EXPECT_FLOAT_EQ(rt::UiRect::of(last).anchoredPosition().y, -300.0f);
}

TEST_F(CurveListTest, ARowWithoutALabelFailsEveryLayoutPass) {
    addRows(2);
    addRow(2, true, /*withLabel=*/false);
    list->initItemList(3);
    rt::LogCapture log;
    frame();
    EXPECT_TRUE(log.contains("TextLabel")) << "the missing label is reported";
    log.clear();
    content->setAnchoredPosition({0, 10});
    frame();
    EXPECT_TRUE(log.contains("TextLabel"));
}

TEST_F(CurveListTest, EveryInitAddsAClickListenerAndDestructionRemovesThem) {
    addRows(4);
    list->initItemList(4);
    list->initItemList(4);
    rt::Button* button = row(2).getComponent<rt::Button>();
    EXPECT_EQ(button->onClick().listenerCount(), 2u);
    button->onClick().addListener([] {});  // not the widget's own: it goes too

    CurveScrollRect::ItemSelectEvent_int shared;
    shared.addListener([](int) {});
    list->setOnItemSelect(shared);
    EXPECT_EQ(shared.listenerCount(), 1u);
    engine.destroyNow(list);
    EXPECT_EQ(shared.listenerCount(), 0u);
    EXPECT_EQ(button->onClick().listenerCount(), 0u);
    click({300, 550});  // a click on a row of the gone list does nothing
}

TEST_F(CurveListTest, ATemplateCopyKeepsTheRatesButStartsWithoutRows) {
    makeList(12);
    list->scaleCurveRate = 0.25f;
    rt::SceneObject* copy = rt::SceneObject::copy(list->owner(), &canvas->owner());
    auto* copied = copy->getComponent<CurveScrollRect>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->scaleCurveRate, 0.25f);
    EXPECT_EQ(copied->itemCount(), 0);
    EXPECT_EQ(copied->selectedItemIndex(), 1);
    EXPECT_EQ(copied->onItemSelect().listenerCount(), 0u);
}

}  // namespace
}  // namespace quarn::test
