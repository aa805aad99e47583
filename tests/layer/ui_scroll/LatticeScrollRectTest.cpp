#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "ScrollTestSupport.h"
#include "layer/ui/scroll/LatticeScrollRect.h"
#include "runtime/core/Log.h"
#include "runtime/ui/controls/Button.h"

namespace quarn::test {
namespace {

constexpr float kPage = 400.0f;  // W, unless a test sets pageWidth

// A 400 x 300 pager at screen (100, 500) (its own rect is the viewport) with five 400-wide pages, a next and
// a previous button below it. Inertia is off so that a drag's end is where the content was let go.
class LatticeTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        rt::SceneObject& view = makeImage("pager", canvas->owner(), 100, 500, pageWidth, 300);
        rt::SceneObject* c = rt::SceneObject::create("content", &view);
        content = &rt::UiRect::of(*c);
        content->setAnchorMin({0, 0});
        content->setAnchorMax({0, 1});
        content->setPivot({0, 0.5f});
        content->setSizeDelta({pageWidth, 0});
        content->setAnchoredPosition({0, 0});
        pager = view.addComponent<LatticeScrollRect>();
        pager->setContent(content);
        pager->setVertical(false);
        pager->setInertia(false);
        next = makeImage("next", canvas->owner(), 600, 100, 50, 50).addComponent<rt::Button>();
        prev = makeImage("prev", canvas->owner(), 700, 100, 50, 50).addComponent<rt::Button>();
        pager->setNextPageButton(next);
        pager->setLastPageButton(prev);

        pager->onShowNextItem().addListener([this](int v) { events.push_back("showNext " + std::to_string(v)); });
        pager->onShowLastItem().addListener([this](int v) { events.push_back("showLast " + std::to_string(v)); });
        pager->onSuccessShowNextItem().addListener([this](int v) { events.push_back("next " + std::to_string(v)); });
        pager->onSuccessShowLastItem().addListener([this](int v) { events.push_back("last " + std::to_string(v)); });
        pager->onDragEvent.addListener([this] { events.push_back("drag"); });
        pager->onNextEvent.addListener([this] { events.push_back("onNext"); });
        pager->onLastEvent.addListener([this] { events.push_back("onLast"); });
    }

    void addPages(int n) {
        for (int k = 0; k < n; ++k) {
            rt::SceneObject* page = rt::SceneObject::create("page" + std::to_string(k), &content->owner());
            rt::UiRect& r = rt::UiRect::of(*page);
            r.setAnchorMin({0, 0});
            r.setAnchorMax({0, 1});
            r.setPivot({0, 0.5f});
            r.setSizeDelta({pageWidth, 0});
        }
    }
    // Five pages, laid out before the first frame; the content is as wide as `count` pages.
    void makePager(int count = 5) {
        addPages(5);
        frame();
        pager->setContentWidthWithMapCount(count);
    }

    float x() const { return content->anchoredPosition().x; }
    void glide() {
        for (int i = 0; i < 200 && pager->gliding(); ++i) frame();
    }
    // Drags the content sideways by dx (negative: towards the next page) in steps of at most 10 and lets go.
    void dragBy(float dx) {
        holdDragBy(dx);
        release();
    }
    // The same without letting go.
    void holdDragBy(float dx) {
        const float dir = dx < 0 ? -1.0f : 1.0f;
        beginDrag({300, 650}, {dir, 0});
        for (float left = dx * dir; left > 0; left -= 10.0f) dragSteps({dir * std::min(left, 10.0f), 0}, 1);
    }
    bool nextShown() const { return next->owner().activeSelf(); }
    bool prevShown() const { return prev->owner().activeSelf(); }

    float pageWidth = kPage;  // set before SetUp runs (in a derived fixture's constructor)
    rt::UiRect* content = nullptr;
    LatticeScrollRect* pager = nullptr;
    rt::Button* next = nullptr;
    rt::Button* prev = nullptr;
    std::vector<std::string> events;
};

TEST_F(LatticeTest, PagesAreLaidOutSideBySideBeforeTheFirstFrame) {
    makePager();
    EXPECT_EQ(pager->itemCount(), 5);
    EXPECT_FLOAT_EQ(pager->itemWidth(), kPage);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(rt::UiRect::of(*content->owner().child(k)).anchoredPosition(), Vector2(kPage * k, 0));
    }
    EXPECT_EQ(content->sizeDelta(), Vector2(5 * kPage, 0));
    EXPECT_EQ(pager->pageCount(), 5);
}

struct TurnCase {
    const char* what;
    int from;
    float dx;
    int to;
    std::vector<std::string> events;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.what; }

class LatticeTurnTest : public LatticeTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(LatticeTurnTest, ADragTurnsOnlyPastTheThreshold) {
    const TurnCase& c = GetParam();
    makePager();
    pager->setTargetItemIndex(c.from);
    ASSERT_FLOAT_EQ(x(), -kPage * c.from);
    dragBy(c.dx);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(pager->showItemIndex, c.to);
    EXPECT_FLOAT_EQ(pager->glideTarget(), -kPage * c.to);
    EXPECT_TRUE(pager->gliding());
    glide();
    EXPECT_FALSE(pager->gliding());
    EXPECT_FLOAT_EQ(x(), -kPage * c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, LatticeTurnTest,
    ::testing::Values(
        TurnCase{"exactly the threshold forward stays", 0, -100, 0, {"showNext 1", "drag"}},
        TurnCase{"one unit more turns forward", 0, -101, 1, {"showNext 1", "next 1", "drag"}},
        TurnCase{"exactly the threshold back stays", 1, 100, 1, {"showLast 2", "drag"}},
        TurnCase{"one unit more turns back", 1, 101, 0, {"showLast 2", "last 2", "drag"}},
        TurnCase{"from page 1 exactly forward stays", 1, -100, 1, {"showNext 2", "drag"}},
        TurnCase{"from page 1 one more turns forward", 1, -101, 2, {"showNext 2", "next 2", "drag"}},
        // Longer drags still turn one page; ending within the threshold of a farther boundary glides back.
        TurnCase{"two and a half pages turn one", 0, -1000, 1, {"showNext 1", "next 1", "drag"}},
        TurnCase{"near a farther boundary glides back", 0, -850, 0, {"showNext 1", "drag"}},
        TurnCase{"a long drag back turns one", 3, 1000, 2, {"showLast 4", "last 4", "drag"}}),
    [](const ::testing::TestParamInfo<TurnCase>& info) {
        std::string name;
        for (const char* ch = info.param.what; *ch; ++ch) name += (*ch == ' ') ? '_' : *ch;
        return name;
    });

// Widths and thresholds whose ratios a float rounds the wrong way: 100 / 300 rounds down while 400 / 300 - 1
// rounds up (a float comparison turned forward at exactly the threshold from page 1), and 1 - 900 / 1000 rounds
// up (it turned back at exactly the threshold from page 1).
struct ThresholdCase {
    float width;
    float threshold;
    int from;
    int direction;  // -1: towards the next page, +1: back
};
inline void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << "width " << c.width << ", threshold " << c.threshold << ", from page " << c.from
        << (c.direction < 0 ? " forward" : " back");
}

class LatticeThresholdTest : public LatticeTest, public ::testing::WithParamInterface<ThresholdCase> {
protected:
    LatticeThresholdTest() { pageWidth = GetParam().width; }
};

TEST_P(LatticeThresholdTest, ExactlyTheThresholdNeverTurnsAndOneUnitMoreDoes) {
    const ThresholdCase& c = GetParam();
    makePager();
    pager->nextLatticeDelta = c.threshold;
    pager->setTargetItemIndex(c.from);
    holdDragBy(float(c.direction) * c.threshold);
    ASSERT_EQ(x(), -c.width * float(c.from) + float(c.direction) * c.threshold);
    release();
    EXPECT_EQ(pager->showItemIndex, c.from);
    EXPECT_EQ(pager->glideTarget(), -c.width * float(c.from));
    glide();
    holdDragBy(float(c.direction) * (c.threshold + 1));
    ASSERT_EQ(x(), -c.width * float(c.from) + float(c.direction) * (c.threshold + 1));
    release();
    EXPECT_EQ(pager->showItemIndex, c.from - c.direction);
}

INSTANTIATE_TEST_SUITE_P(FloatRatios, LatticeThresholdTest,
                         ::testing::Values(ThresholdCase{300, 100, 1, -1}, ThresholdCase{300, 100, 2, +1},
                                           ThresholdCase{1000, 100, 1, -1}, ThresholdCase{1000, 100, 1, +1},
                                           ThresholdCase{330, 75, 2, -1}, ThresholdCase{330, 75, 3, +1},
                                           ThresholdCase{350, 100, 3, -1}, ThresholdCase{350, 100, 3, +1},
                                           ThresholdCase{600, 100, 1, +1}, ThresholdCase{750, 120, 3, -1}));

// The turn is chosen from |x| and n is not clamped: an elastic view pulled right of page 0 by more than the
// threshold reads as "past boundary 0 towards page 1" and turns forward.
TEST_F(LatticeTest, PullingPastPageZeroByMoreThanTheThresholdTurnsForward) {
    makePager();
    pager->setMovementType(rt::ScrollMovementType::Elastic);
    holdDragBy(400);  // the elastic bound gives way by less than the drag
    EXPECT_GT(x(), 100.0f);
    release();
    EXPECT_EQ(events, (std::vector<std::string>{"showLast 1", "next 1", "drag"}));
    EXPECT_EQ(pager->showItemIndex, 1);
    EXPECT_FLOAT_EQ(pager->glideTarget(), -kPage);
}

TEST_F(LatticeTest, TheGlideMovesAFixedShareOfTheWayEachFrameAndArrivesExactly) {
    makePager();
    dragBy(-150);  // the release frame already takes the first step from -150
    EXPECT_NEAR(x(), -150.0f + (-400.0f + 150.0f) * 0.35f, 1e-3f);
    const float first = x();
    frame();
    EXPECT_NEAR(x(), first + (-400.0f - first) * 0.35f, 1e-3f);
    glide();
    EXPECT_EQ(x(), -400.0f);
}

TEST_F(LatticeTest, ButtonsShowOnlyWherePagesCanBeTurned) {
    addPages(5);
    frame();
    // The page count is 0 until it is set: the next button shows, but pressing it does nothing.
    EXPECT_TRUE(nextShown());
    EXPECT_FALSE(prevShown());
    click({625, 125});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pager->showItemIndex, 0);

    pager->setContentWidthWithMapCount(3);
    click({625, 125});
    EXPECT_EQ(events, (std::vector<std::string>{"showNext 1", "next 1", "onNext"}));
    EXPECT_EQ(pager->showItemIndex, 1);
    EXPECT_TRUE(nextShown());
    EXPECT_TRUE(prevShown());
    glide();
    EXPECT_FLOAT_EQ(x(), -400.0f);

    events.clear();
    click({625, 125});
    EXPECT_EQ(events, (std::vector<std::string>{"showNext 2", "next 2", "onNext"}));
    EXPECT_FALSE(nextShown());  // the last page
    EXPECT_TRUE(prevShown());

    events.clear();
    click({725, 125});
    EXPECT_EQ(events, (std::vector<std::string>{"showLast 3", "last 3", "onLast"}));
    click({725, 125});
    EXPECT_EQ(pager->showItemIndex, 0);
    EXPECT_FALSE(prevShown());  // the first page
    EXPECT_TRUE(nextShown());
    glide();
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(LatticeTest, ADragAlsoUpdatesTheButtons) {
    makePager(2);
    dragBy(-200);
    EXPECT_EQ(pager->showItemIndex, 1);
    EXPECT_FALSE(nextShown());
    EXPECT_TRUE(prevShown());
}

TEST_F(LatticeTest, SetTargetItemIndexJumpsAtOnceAndCancelsAGlide) {
    makePager();
    dragBy(-150);
    ASSERT_TRUE(pager->gliding());
    events.clear();
    pager->setTargetItemIndex(3);
    EXPECT_FLOAT_EQ(x(), -1200.0f);
    EXPECT_FALSE(pager->gliding());
    EXPECT_TRUE(events.empty());
    frames(5);
    EXPECT_FLOAT_EQ(x(), -1200.0f);
    EXPECT_TRUE(prevShown());
    EXPECT_TRUE(nextShown());

    pager->setTargetItemIndexWithCallback(4);  // the new 0-based index
    EXPECT_EQ(events, (std::vector<std::string>{"showNext 4"}));
    EXPECT_FALSE(nextShown());
}

TEST_F(LatticeTest, AtZeroPageWidthADragTurnsNothing) {
    frame();  // no pages before the first frame
    EXPECT_EQ(pager->itemWidth(), 0.0f);
    content->setSizeDelta({2000, 0});
    rt::LogCapture log;
    dragBy(-150);
    EXPECT_TRUE(log.contains("page width is 0"));
    EXPECT_EQ(events, (std::vector<std::string>{"showNext 1", "drag"}));
    EXPECT_EQ(pager->showItemIndex, 0);
    EXPECT_FALSE(pager->gliding());
    EXPECT_FLOAT_EQ(x(), -150.0f);

    addPages(1);
    pager->initItemWidth(*content->owner().child(0));
    EXPECT_FLOAT_EQ(pager->itemWidth(), kPage);
}

TEST_F(LatticeTest, DestructionRemovesTheListenersItReachesIncludingOnesItDidNotAdd) {
    makePager();
    rt::SceneObject* pageButtonObject = rt::SceneObject::create("button", content->owner().child(1));
    rt::UiRect::of(*pageButtonObject);
    auto* pageButton = pageButtonObject->addComponent<rt::Button>();
    pageButton->onClick().addListener([] {});
    next->onClick().addListener([] {});
    LatticeScrollRect::OnShowNextItemEvent<int> shared;
    shared.addListener([](int) {});
    pager->setOnShowNextItem(shared);
    EXPECT_EQ(next->onClick().listenerCount(), 2u);
    EXPECT_EQ(prev->onClick().listenerCount(), 1u);
    engine.destroyNow(pager);
    EXPECT_EQ(next->onClick().listenerCount(), 0u);
    EXPECT_EQ(prev->onClick().listenerCount(), 0u);
    EXPECT_EQ(pageButton->onClick().listenerCount(), 0u);
    EXPECT_EQ(shared.listenerCount(), 0u);
}

}  // namespace
}  // namespace quarn::test
