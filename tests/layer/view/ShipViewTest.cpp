// The ship panel's viewing animation on both components: the arc or straight slide, the pose after 1/3 s and the
// hold until the timer passes 1 s, zoom and return, return without a forward play, GoToFinalPos twice, drags
// during and after the hold, and the drag difference between ShipViewAnimator and ShipViewControl, through
// handler calls and through injected pointer input.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "ViewTestSupport.h"
#include "layer/view/ShipViewAnimator.h"
#include "layer/view/ShipViewControl.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Where the spherical interpolation from a to b puts the panel at fraction f: the direction turns at an even
// rate the short way round, the length changes linearly.
Vector2 arcPoint(Vector2 a, Vector2 b, double f) {
    const double la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
    const double aa = std::atan2(a.y, a.x);
    double turn = std::atan2(b.y, b.x) - aa;
    if (turn > kPi) turn -= 2 * kPi;
    if (turn < -kPi) turn += 2 * kPi;
    const double len = la + (lb - la) * f, ang = aa + turn * f;
    return {float(len * std::cos(ang)), float(len * std::sin(ang))};
}

double turnOf(const rt::SceneObject& o) { return angleBetween(Quaternion::identity(), o.rotation()); }

class ShipViewTest : public ViewTest {
protected:
    rt::SceneObject* panelObject = nullptr;
    ShipViewPanel* panel = nullptr;

    template <class P>
    P& start(Vector2 rest) {
        panelObject = &makePanel("Ship", rest);
        P* p = panelObject->addComponent<P>();
        panel = p;
        frame();  // the first frame takes the rest position
        return *p;
    }
    Vector2 at() const { return anchoredOf(*panelObject); }
    float scale() const { return panelObject->localScale().x; }
};

TEST_F(ShipViewTest, ThePanelSlidesOnAnArcAboutTheAnchorPointUnlessItRestsThereOrOnTheSlidesRay) {
    const std::vector<std::pair<Vector2, bool>> rests = {
        {{0, -100}, true},    // below the anchor point: an arc
        {{-75, 140}, true},   // up and to the left: an arc the other way round
        {{0, 0}, false},      // at the anchor point: straight
        {{50, 0}, false},     // on the ray the slide runs along: straight
    };
    for (auto [rest, arcs] : rests) {
        SCOPED_TRACE(::testing::Message() << "rest (" << rest.x << ", " << rest.y << ")");
        ShipViewAnimator& ship = start<ShipViewAnimator>(rest);
        ship.playViewAni();
        frames(10);  // timer 1/6 s: half way
        const Vector2 end = rest + ShipViewPanel::kSlide;
        const Vector2 straight = rest + ShipViewPanel::kSlide * 0.5f;
        expectNear(at(), arcs ? arcPoint(rest, end, 0.5) : straight, 1e-2f);
        if (arcs) {
            EXPECT_GT(Vector2::distance(at(), straight), 5.0f) << "well off the straight line";
        }
        EXPECT_NEAR(turnOf(*panelObject), 45.0, 1e-3);
        EXPECT_NEAR(scale(), 1.1f, 1e-5f);
        engine.destroyNow(panelObject);
    }
}

TEST_F(ShipViewTest, ThePoseIsReachedAfterAThirdOfASecondAndHeldUntilTheTimerPassesOneSecond) {
    constexpr double dt = 0.03;
    ShipViewAnimator& ship = start<ShipViewAnimator>({0, -100});
    ship.playViewAni();
    frames(11, dt);  // 0.33 s: f = 0.99
    EXPECT_LT(at().x, 200.0f - 0.5f) << "not there yet";
    EXPECT_NEAR(turnOf(*panelObject), 89.1, 1e-3);
    frame(dt);       // 0.36 s
    expectNear(at(), {200, -100}, 1e-3f);
    EXPECT_NEAR(turnOf(*panelObject), 90.0, 1e-3);
    EXPECT_FLOAT_EQ(scale(), 1.2f);

    frames(22, dt);  // 1.02 s: still running, the pose set again
    EXPECT_TRUE(ship.playingForward());
    EXPECT_NEAR(ship.timer(), 1.02f, 1e-5f);
    frame(dt);       // the timer was past 1 s: it stops
    EXPECT_FALSE(ship.playingForward());
    EXPECT_EQ(ship.timer(), 0.0f);
    expectNear(at(), {200, -100}, 1e-3f);
    EXPECT_FLOAT_EQ(ship.finalPos().x, 200.0f) << "PlayViewAni set the return's start";
}

TEST_F(ShipViewTest, AZoomFromTheViewingPoseShrinksBackFromItsScaleOnTheWayHome) {
    ShipViewAnimator& ship = start<ShipViewAnimator>({0, -100});
    ship.playViewAni();
    frames(70);
    ASSERT_FALSE(ship.playingForward());
    ship.setScale(1);
    EXPECT_FLOAT_EQ(scale(), 2.5f);
    ship.setScale(0.35f);
    EXPECT_FLOAT_EQ(scale(), 1.2f + 1.3f * 0.35f);
    ship.setScale(-0.5f);
    EXPECT_FLOAT_EQ(scale(), 0.55f) << "the value is not clamped";
    ship.setScale(1);

    ship.playReverseAni();
    frames(10);  // half way back
    EXPECT_NEAR(scale(), 1.75f, 1e-4f) << "from 2.5, not from 1.2";
    EXPECT_NEAR(turnOf(*panelObject), 45.0, 1e-3);
    expectNear(at(), arcPoint({200, -100}, {0, -100}, 0.5), 1e-2f);
    frames(10);
    expectNear(at(), {0, -100}, 1e-3f);
    EXPECT_NEAR(scale(), 1.0f, 1e-5f);
    EXPECT_NEAR(turnOf(*panelObject), 0.0, 1e-3);
    frames(45);
    EXPECT_FALSE(ship.playingBack());
}

TEST_F(ShipViewTest, AReturnRightAfterStartUpStaysInPlaceButStillTurnsBackAndScalesToOne) {
    ShipViewAnimator& ship = start<ShipViewAnimator>({-40, 75});
    panelObject->setLocalScale({1.5f, 1.5f, 1.5f});
    ship.playReverseAni();
    frame();
    expectNear(at(), {-40, 75}, 1e-4f);
    EXPECT_NEAR(turnOf(*panelObject), 90.0 * (1 - 3.0 / 60), 1e-3) << "from 90 degrees";
    frames(25);
    expectNear(at(), {-40, 75}, 1e-4f);
    EXPECT_NEAR(turnOf(*panelObject), 0.0, 1e-3);
    EXPECT_NEAR(scale(), 1.0f, 1e-6f) << "from the scale it had";
}

TEST_F(ShipViewTest, GoToFinalPosTwiceMovesFourHundredUnitsAndStartsNoAnimation) {
    ShipViewAnimator& ship = start<ShipViewAnimator>({30, -100});
    ship.goToFinalPos();
    expectNear(at(), {230, -100}, 1e-4f);
    EXPECT_NEAR(turnOf(*panelObject), 90.0, 1e-3);
    EXPECT_FLOAT_EQ(scale(), 1.2f);
    ship.goToFinalPos();
    expectNear(at(), {430, -100}, 1e-4f);
    EXPECT_EQ(ship.restPosition(), Vector2(230, -100)) << "the position before the second call";
    EXPECT_FALSE(ship.playingForward());
    EXPECT_FALSE(ship.playingBack());
    frames(3);
    expectNear(at(), {430, -100}, 1e-4f);
}

TEST_F(ShipViewTest, ADragDuringTheHoldIsUndoneAndOneAfterItIsWhereTheReturnStarts) {
    ShipViewAnimator& ship = start<ShipViewAnimator>({0, -100});
    rt::PointerEvent e;
    ship.playViewAni();
    frames(30);  // half a second: holding
    ship.onBeginDrag(e);
    e.delta = {35.5f, -12.25f};
    ship.onDrag(e);
    ship.onEndDrag(e);
    expectNear(at(), {235.5f, -112.25f}, 1e-4f);
    frame();
    expectNear(at(), {200, -100}, 1e-3f, "the hold sets the pose again");

    frames(40);  // stopped
    ASSERT_FALSE(ship.playingForward());
    ship.onBeginDrag(e);
    ship.onDrag(e);
    e.delta = {-10, 4.5f};
    ship.onDrag(e);
    ship.onEndDrag(e);
    frames(5);
    const Vector2 dragged{225.5f, -107.75f};
    expectNear(at(), dragged, 1e-4f);
    expectNear(ship.finalPos(), dragged, 1e-4f);

    ship.playReverseAni();
    frames(10);
    expectNear(at(), arcPoint(dragged, {0, -100}, 0.5), 1e-2f);
    frames(10);
    expectNear(at(), {0, -100}, 1e-3f);
}

TEST_F(ShipViewTest, TheControlReportsDragStepsAndStaysAndItsDragEndKeepsWhereScriptsPutIt) {
    ShipViewControl& ship = start<ShipViewControl>({0, -100});
    std::vector<Vector2> steps;
    ship.onDragEvent().addListener([&](float x, float y) { steps.push_back({x, y}); });
    ship.goToFinalPos();
    rt::PointerEvent e;
    ship.onBeginDrag(e);
    e.delta = {12.5f, -3.75f};
    ship.onDrag(e);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], Vector2(12.5f, -3.75f));
    expectNear(at(), {200, -100}, 1e-4f, "the control does not move the panel");
    panelObject->getComponent<rt::UiRect>()->setAnchoredPosition({180, -60});  // a script moved it
    ship.onEndDrag(e);
    EXPECT_EQ(ship.finalPos(), Vector2(180, -60));
}

TEST_F(ShipViewTest, PointerDragsThroughTheEventSystemMoveTheAnimatorAndReportTheControlsSteps) {
    rt::SceneObject* canvas = rt::SceneObject::create("Canvas");
    canvas->addComponent<rt::Canvas>();
    rt::SceneObject& a = makePanel("Animator", {-250, 0}, canvas);
    a.addComponent<rt::Image>();
    auto* animator = a.addComponent<ShipViewAnimator>();
    rt::SceneObject& c = makePanel("Control", {250, 0}, canvas);
    c.addComponent<rt::Image>();
    auto* control = c.addComponent<ShipViewControl>();
    float reportedX = 0, reportedY = 0;
    control->onDragEvent().addListener([&](float x, float y) { reportedX += x, reportedY += y; });
    frame();

    // A mouse drag of (+60, +30) across each panel, in three steps.
    const Vector2 centre = Vector2(540, 960);
    for (Vector2 from : {centre + Vector2(-250, 0), centre + Vector2(250, 0)}) {
        input().injectMouseDown(0, from);
        frame();
        for (int i = 1; i <= 3; ++i) {
            input().injectMouseMove(from + Vector2(20.0f * i, 10.0f * i));
            frame();
        }
        input().injectMouseUp(0, from + Vector2(60, 30));
        frame();
    }
    EXPECT_TRUE(animator->dragged());
    expectNear(anchoredOf(a), {-190, 30}, 1e-3f);
    expectNear(animator->finalPos(), {-190, 30}, 1e-3f);
    EXPECT_NEAR(reportedX, 60.0f, 1e-3f);
    EXPECT_NEAR(reportedY, 30.0f, 1e-3f);
    expectNear(anchoredOf(c), {250, 0}, 1e-4f);
    EXPECT_TRUE(control->dragged());
}

}  // namespace
}  // namespace quarn::test
