/*
 * Runs tweens of a scene object's rotation, position and scale by ticking the engine, then
 * compares the object's transform with values worked out by hand. A tween's first tick starts it
 * without moving it, so the frame counts are one higher than the elapsed time suggests: with kDt
 * an eighth of a second, five frames reach the middle of a one-second tween and nine its end.
 * Linear easing is set where a value on the way is checked, since the default ease would shift it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/tween/SceneTweens.h"
#include "tests/runtime/tween/TweenTestSupport.h"

using namespace quarn::rt;
using SceneShortcuts = quarn::rt::test::TweenTest;

namespace {
using quarn::rt::test::kDt;

// The z angle of a rotation about z only, in -180..180.
float zAngle(const Quaternion& q) {
    // Angles above 180 become their negative equivalent, so 270 reads as -90 and the direction of
    // a turn shows in the sign.
    float z = q.eulerAngles().z;
    return z > 180 ? z - 360 : z;
}
}  // namespace

TEST_F(SceneShortcuts, ShortestRotationFromZeroTo270AboutZTurnsMinus90) {
    SceneObject* o = SceneObject::create("o");
    SceneTweens::rotateLocal(*o, {0, 0, 270}, 1.0f).setEase(Ease::Linear);
    float lowest = 0, highest = 0;
    for (int f = 0; f < 9; ++f) {
        engine.tick(kDt);
        lowest = std::min(lowest, zAngle(o->localRotation()));
        highest = std::max(highest, zAngle(o->localRotation()));
        // The fifth tick is four steps after the start, half of the -90 turn.
        if (f == 4) {
            EXPECT_NEAR(zAngle(o->localRotation()), -45, 1e-3);
        }
    }
    EXPECT_NEAR(lowest, -90, 1e-3);
    EXPECT_NEAR(highest, 0, 1e-3) << "it never turns the long way, through positive angles";
    // -90 and 270 are the same orientation, so the requested Euler angle still reads back.
    EXPECT_NEAR(o->localEulerAngles().z, 270, 1e-3);
}

TEST_F(SceneShortcuts, FastBeyond360RunsTheEulerAnglesWithoutWrapping) {
    SceneObject* a = SceneObject::create("a");
    SceneObject* b = SceneObject::create("b");
    SceneTweens::rotateLocal(*a, {0, 0, 270}, 1.0f, RotateMode::FastBeyond360).setEase(Ease::Linear);
    SceneTweens::rotateLocal(*b, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).setEase(Ease::Linear);
    frames(5, kDt);  // half way
    EXPECT_NEAR(a->localEulerAngles().z, 135, 1e-3);
    EXPECT_NEAR(b->localRotation().w, -1, 1e-5) << "360 degrees: a full turn, w = cos(180)";
    frames(2, kDt);  // three quarters
    // Three quarters of 720 is 540 degrees, one full turn plus 180.
    EXPECT_NEAR(zAngle(b->localRotation()), 180, 1e-3);
    frames(2, kDt);
    EXPECT_NEAR(a->localEulerAngles().z, 270, 1e-3);
}

TEST_F(SceneShortcuts, WorldRotationIsReachedUnderARotatedParent) {
    SceneObject* parent = SceneObject::create("parent");
    parent->setLocalEulerAngles({0, 0, 90});
    SceneObject* child = SceneObject::create("child", parent);
    SceneTweens::rotate(*child, {0, 0, 30}, 0.5f);
    frames(5, kDt);
    EXPECT_NEAR(zAngle(child->rotation()), 30, 1e-3);
    // The parent already contributes 90 degrees, so a world angle of 30 needs 30 - 90 = -60
    // locally.
    EXPECT_NEAR(zAngle(child->localRotation()), -60, 1e-3);
}

TEST_F(SceneShortcuts, AxisMovesLeaveTheOtherAxesToWhoeverMovesThem) {
    SceneObject* o = SceneObject::create("o");
    o->setLocalPosition({1, 2, 3});
    SceneTweens::moveLocalX(*o, 9, 1.0f).setEase(Ease::Linear);
    SceneTweens::moveLocalY(*o, -2, 1.0f).setEase(Ease::Linear);
    frames(5, kDt);
    // Half way, x is between 1 and 9 and y between 2 and -2. Both tweens run on one position, so a
    // tween that wrote back the whole vector from its own start would undo the other's axis.
    EXPECT_EQ(o->localPosition(), Vector3(5, 0, 3));
    frames(4, kDt);
    EXPECT_EQ(o->localPosition(), Vector3(9, -2, 3));
}

TEST_F(SceneShortcuts, WorldMovesAccountForTheParentAndSnappingRoundsCoordinates) {
    SceneObject* parent = SceneObject::create("parent");
    parent->setLocalPosition({100, 0, 0});
    SceneObject* child = SceneObject::create("child", parent);
    // The target is in world space: under a parent at x = 100, 110 means a local x of 10, so half
    // way the child is at 5 locally and 105 in the world.
    SceneTweens::move(*child, {110, 5, 0}, 1.0f).setEase(Ease::Linear);
    SceneObject* snapper = SceneObject::create("snapper");
    SceneTweens::moveLocal(*snapper, {5, 0, 0}, 1.0f, true).setEase(Ease::Linear);
    frames(5, kDt);
    EXPECT_NEAR(child->position().x, 105, 1e-4);
    EXPECT_NEAR(child->localPosition().x, 5, 1e-4);
    EXPECT_EQ(snapper->localPosition().x, 2) << "2.5 rounds to the even 2";
    frames(4, kDt);
    EXPECT_NEAR(child->localPosition().y, 5, 1e-4);
}

TEST_F(SceneShortcuts, ScaleToAUniformValueWithTheDefaultEase) {
    SceneObject* o = SceneObject::create("button");
    Tween grow = SceneTweens::scale(*o, 1.1f, 0.125f);
    engine.tick(1.0 / 64);
    // OutQuad at half time gives 1 - 0.5 × 0.5 = 0.75, so the scale is 1 + 0.1 × 0.75 = 1.075.
    engine.tick(1.0 / 16);  // half the time with OutQuad: 0.75 of the way
    EXPECT_NEAR(o->localScale().x, 1.075f, 1e-5);
    frames(2, 1.0 / 16);
    EXPECT_EQ(o->localScale(), Vector3(1.1f, 1.1f, 1.1f));
    EXPECT_FALSE(grow.isActive());
    // With no duration, the tick that starts the tween also brings it to its target.
    SceneTweens::scale(*o, Vector3{1, 2, 3}, 0.0f);
    engine.tick(kDt);
    EXPECT_EQ(o->localScale(), Vector3(1, 2, 3));
    EXPECT_EQ(grow.target(), TweenTag{});
}

TEST_F(SceneShortcuts, TheObjectIsTheTweensTagAndItsDestructionStopsIt) {
    SceneObject* o = SceneObject::create("o");
    Tween t = SceneTweens::rotate(*o, {0, 90, 0}, 1.0f);
    EXPECT_EQ(t.target(), TweenTag::of(o));
    frames(2, kDt);
    engine.destroyNow(o);
    frames(2, kDt);
    EXPECT_FALSE(t.isActive());
}

TEST_F(SceneShortcuts, AnAxisMoveStopsQuietlyWhenItsObjectIsDestroyed) {
    SceneObject* o = SceneObject::create("o");
    int completions = 0;
    // The callback counts completions, so the zero checked below shows that destroying the object
    // ends the tween without reporting it as completed.
    Tween t = SceneTweens::moveLocalX(*o, 10, 1.0f).onComplete([&] { ++completions; });
    Tween plain = SceneTweens::moveLocalY(*o, 10, 1.0f);  // no callbacks: updated from the run list alone
    frames(3, kDt);
    engine.destroyNow(o);
    frames(2, kDt);
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(plain.isActive());
    EXPECT_EQ(completions, 0);
}
