#include <gtest/gtest.h>

#include <cmath>

#include "EventTestSupport.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/controls/ScrollView.h"

namespace quarn::rt::test {
namespace {

// A 400 x 400 vertical list at screen (100, 100): the content is 400 x 2000, its top edge at the view's top
// when its anchored y is 0; scrolling up (dragging upwards) raises the anchored y up to 1600.
class UiScrollViewTest : public UiEventTest {
protected:
    void SetUp() override {
        UiEventTest::SetUp();
        Canvas& canvas = makeCanvas();
        SceneObject& view = makeImage("scroll", canvas.owner(), 100, 100, 400, 400);
        view.addComponent<RectMask>();
        SceneObject* c = SceneObject::create("content", &view);
        content = &UiRect::of(*c);
        content->setAnchorMin({0, 1});
        content->setAnchorMax({1, 1});
        content->setPivot({0, 1});
        content->setSizeDelta({0, 2000});
        content->setAnchoredPosition({0, 0});
        scroll = view.addComponent<ScrollView>();
        scroll->setContent(content);
        scroll->setHorizontal(false);
        frame();
    }

    float y() const { return content->anchoredPosition().y; }

    // Presses at `from`, moves past the drag threshold in a first step (the content starts following from
    // there), then moves `steps` frames by `step` each; the press stays held.
    void dragBy(Vector2 from, Vector2 step, int steps) {
        mouseDown(from);
        Vector2 p = from + Vector2(0, step.y > 0 ? 11.0f : -11.0f);
        mouseMove(p);
        ASSERT_TRUE(scroll->dragging());
        for (int i = 0; i < steps; ++i) {
            p += step;
            mouseMove(p);
        }
        last = p;
    }
    void release() { mouseUp(last); }

    UiRect* content = nullptr;
    ScrollView* scroll = nullptr;
    Vector2 last;
};

TEST_F(UiScrollViewTest, ContentFollowsThePointerFromWhereTheDragBegan) {
    dragBy({300, 200}, {0, 10}, 5);
    EXPECT_FLOAT_EQ(y(), 50.0f);  // the move up to the threshold is not carried over
    mouseMove(last + Vector2(7, -20));  // sideways does nothing on a vertical list
    EXPECT_FLOAT_EQ(y(), 30.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
}

TEST_F(UiScrollViewTest, VelocityWhileDraggingApproachesTheFrameSpeed) {
    dragBy({300, 200}, {0, 10}, 10);
    // 10 units a frame at 60 frames a second is 600 units/s; each frame moves the estimate a sixth of the way.
    const double expected = 600.0 * (1.0 - std::pow(5.0 / 6.0, 10));
    EXPECT_NEAR(scroll->velocity().y, expected, 0.05);
    EXPECT_FLOAT_EQ(scroll->velocity().x, 0.0f);
    // Holding still lets it fall off the same way.
    frame();
    EXPECT_NEAR(scroll->velocity().y, expected * 5.0 / 6.0, 0.05);
}

TEST_F(UiScrollViewTest, FlingDeceleratesByTheRatePerSecondAndStops) {
    content->setAnchoredPosition({0, 100});
    dragBy({300, 200}, {0, 20}, 15);
    release();
    float v0 = scroll->velocity().y;
    ASSERT_GT(v0, 500.0f);
    const float perFrame = std::pow(0.135f, float(kFrame));
    float prevY = y(), prevV = v0;
    for (int i = 0; i < 20; ++i) {
        frame();
        EXPECT_NEAR(scroll->velocity().y, prevV * perFrame, prevV * 1e-4f);
        EXPECT_NEAR(y() - prevY, scroll->velocity().y * float(kFrame), 1e-3f);  // moves by v × dt
        prevY = y();
        prevV = scroll->velocity().y;
    }
    frames(400);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
    const float rest = y();
    frames(10);
    EXPECT_EQ(y(), rest);
    EXPECT_LT(rest, 1600.0f);
}

class UiScrollFrameRateTest : public UiScrollViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(UiScrollFrameRateTest, InertiaTravelsTheSameOverASecondAtAnyFrameRate) {
    const double dt = 1.0 / GetParam();
    content->setAnchoredPosition({0, 500});
    scroll->setVelocity({0, 1000});
    frames(GetParam(), dt);
    EXPECT_NEAR(scroll->velocity().y, 135.0f, 0.5f);  // 0.135 of it left after one second
    // The continuous answer is 1000 × (0.135 − 1) / ln 0.135 = 432 units; frame steps land within a few %.
    EXPECT_NEAR(y() - 500.0f, 432.0f, 432.0f * 0.04f);
}

INSTANTIATE_TEST_SUITE_P(Rates, UiScrollFrameRateTest, ::testing::Values(30, 60, 120));

TEST_F(UiScrollViewTest, ElasticOverscrollStretchesLikeARubberBandAndSpringsBack) {
    dragBy({300, 400}, {0, -20}, 5);  // pull the top of the list 100 units down
    const float expected = -ScrollView::rubberDelta(100, 400);
    EXPECT_NEAR(y(), expected, 1e-3f);
    EXPECT_NEAR(expected, -(1.0f - 1.0f / (100 * 0.55f / 400 + 1)) * 400, 1e-4f);
    release();
    float prev = y();
    for (int i = 0; i < 30; ++i) {  // half a second
        frame();
        EXPECT_GE(y(), prev - 1e-4f);  // straight back, no bounce past the edge
        EXPECT_LE(y(), 0.0f);
        prev = y();
    }
    EXPECT_GT(y(), -0.1f);  // elasticity 0.1 s: nearly home within half a second
    frames(90);
    EXPECT_NEAR(y(), 0.0f, 0.01f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
}

TEST_F(UiScrollViewTest, ClampedStopsAtTheEdge) {
    scroll->setMovementType(ScrollMovementType::Clamped);
    dragBy({300, 400}, {0, -20}, 5);
    EXPECT_FLOAT_EQ(y(), 0.0f);
    release();
    // A fling towards the far end stops there and keeps no speed.
    content->setAnchoredPosition({0, 1500});
    scroll->setVelocity({0, 2000});
    frames(30);
    EXPECT_FLOAT_EQ(y(), 1600.0f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
}

TEST_F(UiScrollViewTest, UnrestrictedFollowsPastTheBounds) {
    scroll->setMovementType(ScrollMovementType::Unrestricted);
    dragBy({300, 400}, {0, -20}, 5);
    EXPECT_FLOAT_EQ(y(), -100.0f);
    release();
    frames(60);
    EXPECT_LT(y(), -100.0f);  // inertia carries it further; nothing pulls it back
}

TEST_F(UiScrollViewTest, WithoutInertiaReleaseStopsAtOnce) {
    scroll->setInertia(false);
    content->setAnchoredPosition({0, 500});
    dragBy({300, 200}, {0, 20}, 10);
    release();
    const float at = y();
    frames(10);
    EXPECT_EQ(y(), at);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
}

TEST_F(UiScrollViewTest, NormalizedPositionAndValueChanged) {
    std::vector<Vector2> values;
    scroll->onValueChanged().addListener([&](Vector2 v) { values.push_back(v); });
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // at the top
    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(y(), 1600.0f);
    scroll->setVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(y(), 1200.0f);
    frame();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0].y, 0.25f);
    frame();
    EXPECT_EQ(values.size(), 1u);  // nothing moved
    // Content no larger than the view reads 0, or 1 once it is pulled below the view's bottom edge.
    content->setSizeDelta({0, 300});
    content->setAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    content->setAnchoredPosition({0, -50});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(UiScrollViewTest, WheelScrollsBySensitivity) {
    scroll->setScrollSensitivity(10);
    scroll->setMovementType(ScrollMovementType::Clamped);
    input().injectMouseMove({300, 300});
    input().injectScroll({0, -3});  // wheel turned towards the user: the list moves on
    frame();
    EXPECT_FLOAT_EQ(y(), 30.0f);
    input().injectScroll({0, 10});  // past the top: clamped
    frame();
    EXPECT_FLOAT_EQ(y(), 0.0f);
}

TEST_F(UiScrollViewTest, DragOnARowButtonStillScrollsTheList) {
    // A row inside the content with its own pointer-down handler: the scroll view above takes the drag.
    SceneObject& row = makeImage("row", content->owner(), 0, -100, 400, 100);
    row.addComponent<TapRecorder>();
    dragBy({300, 450}, {0, 10}, 3);
    EXPECT_FLOAT_EQ(y(), 30.0f);
}

TEST_F(UiScrollViewTest, ATemplateCopyScrollsItsOwnContent) {
    scroll->setMovementType(ScrollMovementType::Clamped);
    scroll->setVelocity({0, 500});
    SceneObject* copy = SceneObject::copy(scroll->owner(), scroll->owner().parent());
    UiRect::of(*copy).setAnchoredPosition({600, 100});
    auto* copied = copy->getComponent<ScrollView>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->content(), copy->find("content")->getComponent<UiRect>());
    EXPECT_EQ(copied->movementType(), ScrollMovementType::Clamped);
    EXPECT_EQ(copied->velocity(), Vector2::zero());  // motion belongs to the original
    scroll->stopMovement();
    frame();
    mouseDown({700, 200});
    mouseMove({700, 220});
    EXPECT_TRUE(copied->dragging());
    EXPECT_FALSE(scroll->dragging());
    mouseMove({700, 260});
    EXPECT_FLOAT_EQ(copied->content()->anchoredPosition().y, 40.0f);
    EXPECT_FLOAT_EQ(y(), 0.0f);
}

// The extension pattern: a widget that runs the scroll view's handling first, then its own.
class StepList : public ScrollView {
    QUARN_OBJECT(StepList, ScrollView)
public:
    bool pending = false;
    int ends = 0;
    Vector2 velocityAtStart{-1, -1};
    void onInitializePotentialDrag(PointerEvent& e) override {
        ScrollView::onInitializePotentialDrag(e);
        velocityAtStart = velocity();
        pending = true;
    }
    void onEndDrag(PointerEvent& e) override {
        ScrollView::onEndDrag(e);
        pending = false;
        ++ends;
        stopMovement();
    }
};

TEST_F(UiScrollViewTest, DerivedWidgetExtendsTheDragHandlers) {
    SceneObject& view = scroll->owner();
    engine.destroyNow(scroll);
    auto* list = view.addComponent<StepList>();
    list->setContent(content);
    list->setHorizontal(false);
    list->setVelocity({0, 300});
    mouseDown({300, 200});
    EXPECT_TRUE(list->pending);
    EXPECT_EQ(list->velocityAtStart, Vector2::zero());  // the base cleared it first
    mouseMove({300, 220});
    mouseMove({300, 260});
    EXPECT_TRUE(list->dragging());
    mouseUp({300, 260});
    EXPECT_FALSE(list->pending);
    EXPECT_EQ(list->ends, 1);
    EXPECT_FALSE(list->dragging());
    const float at = y();
    frames(5);
    EXPECT_EQ(y(), at);  // its own end step stopped the inertia
}

}  // namespace
}  // namespace quarn::rt::test
