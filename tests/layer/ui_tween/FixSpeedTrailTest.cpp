// The fixed-speed trail: legs timed by their length, the lap, a path of one point, Stop and StartMove again,
// and the failures.
#include <gtest/gtest.h>

#include <cmath>

#include "layer/ui/tween/FixSpeedTrail.h"
#include "runtime/core/Errors.h"
#include "runtime/ui/UiRect.h"
#include "tests/layer/ui_tween/UiTweenTestSupport.h"

using namespace quarn;
using quarn::rt::Vector2;

namespace {

// Fixture with a trail on `holder` that moves the child `dot`. The members are initialised from
// top to bottom and each uses earlier ones, so their order matters. along() works out the expected
// position from the points and the speed, without asking the sequence.
class Trails : public quarn::test::UiTweenTest {
protected:
    rt::SceneObject* holder = object("trail");
    rt::SceneObject* dot = uiObject("dot", holder);
    rt::UiRect* rect = dot->getComponent<rt::UiRect>();
    FixSpeedTrail* trail = [this] {
        auto* t = holder->addComponent<FixSpeedTrail>();
        t->movingRect = rect;
        return t;
    }();

    // Where the path puts the object `t` seconds after it starts: from the last point, leg by leg at `speed`.
    Vector2 along(double t) const {
        const auto& pts = trail->targetPoints;
        double lap = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // For i = 0 the index wraps to the last point, so the closing leg is part of the lap.
            lap += Vector2::distance(pts[i], pts[(i + pts.size() - 1) % pts.size()]) / trail->speed;
        }
        // Folds later laps onto the first, since the path repeats without a pause.
        t = std::fmod(t, lap);
        Vector2 prev = pts.back();
        for (const Vector2& p : pts) {
            const double leg = Vector2::distance(prev, p) / trail->speed;
            // The check for leg > 0 avoids 0 / 0 when t is 0 on a leg of no length.
            if (t <= leg && leg > 0) return Vector2::lerp(prev, p, float(t / leg));
            t -= leg;
            prev = p;
        }
        // Reached when rounding leaves t slightly beyond the last leg; `prev` is then the last
        // point, where the lap ends.
        return prev;
    }
    void expectAt(Vector2 p, float tolerance = 0.01f) {
        EXPECT_NEAR(rect->anchoredPosition().x, p.x, tolerance);
        EXPECT_NEAR(rect->anchoredPosition().y, p.y, tolerance);
    }
};

TEST_F(Trails, EveryLegTakesItsLengthOverTheSpeedAndTheLapRepeats) {
    trail->targetPoints = {{0, 0}, {100, 0}, {100, 100}};
    trail->speed = 100;
    trail->startMove();
    // startMove() itself puts the object on the last point, before any tween update.
    expectAt({100, 100});
    startTweens();
    const double diagonal = std::sqrt(2.0);
    EXPECT_NEAR(trail->sequence().duration(), 2 + diagonal, 1e-5) << "one lap";
    runTo(1.0);  // 1 s down the diagonal from (100, 100) towards (0, 0)
    // 100 units along the diagonal are 70.7 on each axis, which leaves 29.3.
    const float down = float(100 - 100 / diagonal);
    expectAt({down, down});
    // Every frame of three laps and a bit: the legs of 1.414 s, 1 s and 1 s, over and over.
    while (clock < 3 * (2 + diagonal) + 0.5) {
        runTo(clock + kFrame);
        SCOPED_TRACE(clock);
        expectAt(along(clock));
    }
    EXPECT_TRUE(trail->sequence().isActive());
}

TEST_F(Trails, ALegOfNoLengthTakesNoTimeWhateverTheSpeed) {
    trail->targetPoints = {{0, 0}, {60, 0}, {0, 0}};
    trail->speed = 40;
    trail->startMove();
    startTweens();
    // The first leg runs from the last point (0, 0) to the equal first point and takes nothing;
    // the other two take 60 / 40 = 1.5 s each.
    EXPECT_NEAR(trail->sequence().duration(), 3.0, 1e-6);
    runTo(0.75);
    expectAt({30, 0});
}

TEST_F(Trails, ASinglePointPlacesTheObjectThereForGood) {
    rect->setAnchoredPosition({-7, 3});
    trail->targetPoints = {{12.5f, -40}};
    trail->speed = 100;
    trail->startMove();
    expectAt({12.5f, -40}, 0);
    startTweens();
    runTo(3);
    expectAt({12.5f, -40}, 0);
    // The only leg leads from the point to itself, yet the loop stays alive until it is stopped.
    EXPECT_TRUE(trail->sequence().isActive());
}

TEST_F(Trails, StopLeavesTheObjectWhereItIsAndStartMoveBeginsAgainAtTheLastPoint) {
    trail->targetPoints = {{0, 0}, {80, 0}};
    trail->speed = 80;
    trail->startMove();
    startTweens();
    runTo(0.5);  // half way from (80, 0) to (0, 0)
    trail->stop();
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_FALSE(trail->sequence().isActive());
    // Well past the end of the leg, so a tween that had survived stop() would have moved the
    // object off 40.
    runTo(2);
    expectAt({40, 0});
    trail->startMove();
    EXPECT_TRUE(holder->activeSelf());
    expectAt({80, 0}, 0);
    trail->stop();
    trail->stop();  // nothing left to kill
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Trails, AStartMoveWhileRunningAddsASecondLoop) {
    trail->targetPoints = {{0, 0}, {80, 0}};
    trail->speed = 80;
    trail->startMove();
    startTweens();
    // The trail keeps a handle to one sequence, and the new loop replaces it without ending the
    // first.
    trail->startMove();
    engine.tick(kFrame);
    EXPECT_EQ(tweens.activeCount(), 2u);
    rt::Engine::current().destroyNow(trail);
    EXPECT_EQ(tweens.activeCount(), 1u) << "destruction kills the loop it knows, the last one";
}

TEST_F(Trails, APathWithoutPointsFailsBeforeAnythingChanges) {
    rect->setAnchoredPosition({5, 5});
    // startMove() switches its object on, so an object hidden beforehand shows whether the failing
    // call got that far.
    holder->setActive(false);
    EXPECT_THROW(trail->startMove(), rt::EngineError);
    EXPECT_FALSE(holder->activeSelf());
    expectAt({5, 5}, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
    // With a valid path in place, the missing rect is the only thing left that can fail.
    trail->targetPoints = {{1, 1}};
    trail->movingRect = nullptr;
    EXPECT_THROW(trail->startMove(), std::exception) << "no rect to move";
    EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
