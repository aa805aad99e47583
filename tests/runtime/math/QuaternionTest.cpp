/*
 * Verifies quaternion construction, conversion, interpolation and comparison, mostly by rotating
 * vectors and looking at where they land. Euler angles are in degrees and apply z, then x, then y,
 * in a left-handed frame whose forward is positive z. Since q and -q describe one rotation, most
 * comparisons go through sameRotation rather than component equality. Degenerate input, such as a
 * zero axis, a zero quaternion or opposite directions, has a defined result that the tests fix.
 */
#include <gtest/gtest.h>

#include "tests/runtime/math/MathTestSupport.h"

namespace quarn::rt {
namespace {

using test::near;
using test::sameRotation;

// The rotation built by hand in the documented order: z about Z, then x about X, then y about Y.
Vector3 rotateZThenXThenY(Vector3 eulerDeg, Vector3 v) {
  // Each step turns the already rotated vector about a fixed world axis, so the statements cannot
  // be reordered. For (90, 90, 0), forward tips to (0, -1, 0) under x and the y turn then leaves
  // it there.
  v = Quaternion::angleAxis(eulerDeg.z, Vector3::forward()) * v;
  v = Quaternion::angleAxis(eulerDeg.x, Vector3::right()) * v;
  v = Quaternion::angleAxis(eulerDeg.y, Vector3::up()) * v;
  return v;
}

TEST(Quaternion, SingleAxisRotationsFollowTheLeftHandedFrame) {
  struct Case {
    Vector3 euler, v, expected;
  };
  // One axis at a time fixes the sign of each rotation, independent of the combined order tested
  // next.
  const Case cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw right: forward becomes right
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch: forward tips down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll: right goes up
      {{0, 180, 0}, {1, 2, 3}, {-1, 2, -3}},
  };
  for (const auto& c : cases) EXPECT_TRUE(near(Quaternion::euler(c.euler) * c.v, c.expected)) << c.euler;
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  struct Case {
    Vector3 euler, v, expected;
  };
  // For (30, 0, 90), the roll takes (1, 0, 0) to (0, 1, 0), and the 30 degree pitch then tips that
  // to (0, cos 30, sin 30).
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
  // Expected values worked out by hand with the three single-axis matrices, in z, x, y order.
  const Case cases[] = {
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // y first would give (1, 0, 0)
      {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
      {{30, 0, 90}, {1, 0, 0}, {0, c30, s30}},  // x first would give (0, 1, 0)
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(near(Quaternion::euler(c.euler) * c.v, c.expected)) << c.euler << " * " << c.v;
    // The overload taking three floats must use the same argument order, x, y, z, even though the
    // rotations apply as z, x, y.
    EXPECT_TRUE(near(Quaternion::euler(c.euler.x, c.euler.y, c.euler.z) * c.v, c.expected));
  }
}

TEST(Quaternion, EulerMatchesComposingTheThreeAxisRotationsByHand) {
  const Vector3 angles[] = {{90, 90, 0}, {10, 20, 30}, {-45, 170, 60}, {89, -33, 271}, {0, 0, 0}, {123, 234, 345}};
  const Vector3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -2, 1.5f}};
  for (Vector3 e : angles) {
    Quaternion q = Quaternion::euler(e);
    // In a product the rightmost quaternion acts first, so z, x, y order is written y * x * z.
    EXPECT_TRUE(sameRotation(q, Quaternion::angleAxis(e.y, Vector3::up()) * Quaternion::angleAxis(e.x, Vector3::right()) *
                                    Quaternion::angleAxis(e.z, Vector3::forward())))
        << e;
    for (Vector3 v : probes) EXPECT_TRUE(near(q * v, rotateZThenXThenY(e, v), 2e-5f)) << e << " * " << v;
  }
}

TEST(Quaternion, EulerAnglesRecoverTheAnglesInZeroTo360) {
  // x within -90..90 (written 0..90 or 270..360): the same triple comes back.
  const Vector3 angles[] = {{10, 20, 30}, {350, 45, 270}, {80, 200, 10}, {0, 0, 0}, {45, 315, 135},
                            {300, 359, 1}, {0, 90, 0}, {0, 0, 180}};
  for (Vector3 e : angles) {
    Vector3 back = Quaternion::euler(e).eulerAngles();
    // The comparison is per component and does not wrap, so 359.999 returned for an expected 0
    // would fail even though the rotation is nearly the same.
    EXPECT_TRUE(near(back, e, 2e-3f)) << e << " came back as " << back;
  }
}

TEST(Quaternion, EulerAnglesRoundTripAsTheSameRotationEverywhere) {
  // Includes x beyond 90 (another triple names the rotation) and gimbal lock at x = +-90.
  const Vector3 angles[] = {{100, 0, 0},  {135, 10, 20}, {90, 30, 0},   {90, 30, 20},  {270, 40, 70},
                            {-90, 10, 5}, {89.99f, 5, 6}, {180, 180, 180}, {720, -30, 400}};
  // Rotations are compared here, not triples: (100, 0, 0) can come back as (80, 180, 180), which
  // is the same orientation with x inside its range.
  for (Vector3 e : angles) {
    Vector3 back = Quaternion::euler(e).eulerAngles();
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f) << e;
      // The upper bound is strict because wrapping a tiny negative angle by adding 360 can round
      // to exactly 360 in float.
      EXPECT_LT(a, 360.0f) << e;
    }
    EXPECT_TRUE(sameRotation(Quaternion::euler(back), Quaternion::euler(e), 0.01f)) << e << " came back as " << back;
  }
  // At gimbal lock y absorbs the whole turn and z reads 0.
  EXPECT_TRUE(near(Quaternion::euler(90, 30, 0).eulerAngles(), {90, 30, 0}, 2e-3f));
  // With x at 90, y and z turn about the same line and only y - z matters, so (90, 30, 20) is the
  // rotation (90, 10, 0).
  EXPECT_NEAR(Quaternion::euler(90, 30, 20).eulerAngles().z, 0.0f, 1e-3f);
}

TEST(Quaternion, AngleAxisAndBack) {
  // The axis has length 2 on purpose: it must be normalized on the way in, and comes back as a
  // unit vector.
  Quaternion q = Quaternion::angleAxis(120.0f, {0, 0, 2});
  float deg = 0;
  Vector3 axis;
  q.toAngleAxis(deg, axis);
  EXPECT_NEAR(deg, 120.0f, 1e-4f);
  EXPECT_TRUE(near(axis, {0, 0, 1}));
  // A zero axis gives no direction to turn about, so the angle is ignored and identity results.
  EXPECT_EQ(Quaternion::angleAxis(45.0f, Vector3::zero()), Quaternion::identity());
  // deg still holds about 120 from the call above, so reading 0 shows the identity case writes its
  // output. The axis is not checked, as no particular one belongs to a zero turn.
  Quaternion::identity().toAngleAxis(deg, axis);
  EXPECT_EQ(deg, 0.0f);
}

TEST(Quaternion, AngleBetweenRotations) {
  EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::angle(Quaternion::euler(0, 10, 0), Quaternion::euler(0, 350, 0)), 20.0f, 1e-3f);
  // The cosine of half this angle is 1 - 3.8e-9, which rounds to 1 in float. An angle taken only
  // from acos of the dot product would therefore read 0.
  EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::angleAxis(0.01f, {1, 2, 3})), 0.01f, 1e-5f);
  // q and -q are one rotation.
  Quaternion q = Quaternion::euler(10, 20, 30);
  EXPECT_NEAR(Quaternion::angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-3f);
}

TEST(Quaternion, InverseUndoesTheRotation) {
  Quaternion q = Quaternion::euler(33, -71, 12);
  Vector3 v(0.5f, -2, 7);
  EXPECT_TRUE(near(Quaternion::inverse(q) * (q * v), v, 1e-5f));
  EXPECT_TRUE(sameRotation(q * q.inverse(), Quaternion::identity()));
  // A non-unit quaternion inverts as a quaternion, not just conjugates.
  Quaternion halfTurnTwiceLong = Quaternion(0, 2, 0, 0);
  Quaternion inv = Quaternion::inverse(halfTurnTwiceLong);
  // The conjugate (0, -2, 0, 0) is divided by the squared length 4, giving -0.5.
  EXPECT_FLOAT_EQ(inv.y, -0.5f);
  EXPECT_FLOAT_EQ(inv.w, 0.0f);
  // A zero quaternion has no inverse; identity is returned instead of a division by zero.
  EXPECT_EQ(Quaternion::inverse(Quaternion(0, 0, 0, 0)), Quaternion::identity());
}

TEST(Quaternion, NormalizeAndLerpGiveUnitLength) {
  // The length is 5, so the components become 3/5 and 4/5.
  Quaternion q = Quaternion::normalize({0, 3, 0, 4});
  EXPECT_NEAR(q.y, 0.6f, 1e-6f);
  EXPECT_NEAR(q.w, 0.8f, 1e-6f);
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
  Quaternion a = Quaternion::euler(0, 0, 0), b = Quaternion::euler(0, 120, 0);
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    Quaternion l = Quaternion::lerp(a, b, t);
    // Blending components alone shortens the result: halfway between these two, 120 degrees apart,
    // the length is cos 30, about 0.866. The unit length checked here therefore needs a
    // normalization.
    EXPECT_NEAR(std::sqrt(Quaternion::dot(l, l)), 1.0f, 1e-6f) << t;
  }
  // The halfway point is exact by symmetry; at other fractions lerp does not turn at a constant
  // rate, so only length is checked there.
  EXPECT_TRUE(sameRotation(Quaternion::lerp(a, b, 0.5f), Quaternion::euler(0, 60, 0)));
  EXPECT_TRUE(sameRotation(Quaternion::lerp(a, b, 5.0f), b));
}

TEST(QuaternionSlerp, TurnsAtAConstantRate) {
  Quaternion a = Quaternion::euler(10, 20, 30);
  Quaternion b = Quaternion::euler(-40, 100, 5);
  float total = Quaternion::angle(a, b);
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    Quaternion s = Quaternion::slerp(a, b, t);
    // The angles to both ends are measured. Matching total * t alone would also accept a rotation
    // off the arc; together the two place s on the shortest path.
    EXPECT_NEAR(Quaternion::angle(a, s), total * t, 1e-2f) << "t=" << t;
    EXPECT_NEAR(Quaternion::angle(s, b), total * (1 - t), 1e-2f) << "t=" << t;
  }
  EXPECT_TRUE(sameRotation(Quaternion::slerp(Quaternion::identity(), Quaternion::euler(0, 90, 0), 0.5f),
                           Quaternion::euler(0, 45, 0)));
}

TEST(QuaternionSlerp, TakesTheShortestPath) {
  // 10 -> 350 degrees of yaw is 20 degrees the short way, through 0, not 340 through 180.
  Quaternion mid = Quaternion::slerp(Quaternion::euler(0, 10, 0), Quaternion::euler(0, 350, 0), 0.5f);
  EXPECT_TRUE(sameRotation(mid, Quaternion::identity())) << mid;
  // The sign of the target does not change the path.
  Quaternion a = Quaternion::euler(5, 5, 5), b = Quaternion::euler(70, -20, 40);
  // Negating the target flips the sign of its dot product with a. Interpolation has to compensate,
  // or it would take the long way round to the same rotation.
  Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  for (float t : {0.25f, 0.5f, 0.75f}) {
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, t), Quaternion::slerp(a, negB, t))) << t;
    EXPECT_TRUE(sameRotation(Quaternion::lerp(a, negB, t), Quaternion::lerp(a, b, t))) << t;
  }
}

TEST(QuaternionSlerp, ClampsTButUnclampedExtrapolates) {
  Quaternion a = Quaternion::identity(), b = Quaternion::euler(0, 40, 0);
  EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 3.0f), b));
  EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, -3.0f), a));
  // Extrapolation continues about the same axis: twice 40 degrees is 80, and half of it backwards
  // is -20.
  EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(a, b, 2.0f), Quaternion::euler(0, 80, 0)));
  EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(a, b, -0.5f), Quaternion::euler(0, -20, 0)));
  // Nearly equal rotations (the linear fallback) still land on the ends.
  Quaternion c = Quaternion::euler(0, 40.5f, 0);
  EXPECT_TRUE(sameRotation(Quaternion::slerp(b, c, 1.0f), c));
  EXPECT_TRUE(sameRotation(Quaternion::slerp(b, c, 0.5f), Quaternion::euler(0, 40.25f, 0)));
}

TEST(Quaternion, LookRotationAimsForwardAndKeepsUpright) {
  struct Case {
    Vector3 forward, up;
  };
  // Forward need not be unit length and up need not be perpendicular to it. Up must not be
  // parallel to forward in this table, since the cross product below would vanish.
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {0, 1, 0}}, {{0, 0, -3}, {0, 1, 0}},
                        {{1, 1, 1}, {0, 1, 0}},  {{0, 0, 1}, {1, 0, 0}}, {{2, -1, 0.5f}, {0.3f, 1, 0}}};
  for (const auto& c : cases) {
    Quaternion q = Quaternion::lookRotation(c.forward, c.up);
    Vector3 f = c.forward.normalized();
    EXPECT_TRUE(near(q * Vector3::forward(), f)) << c.forward;
    // The rotated up lies in the plane of forward and the requested up, on the up side.
    Vector3 upOut = q * Vector3::up();
    // cross(up, forward) points along the sideways axis, so a zero dot product means there is no
    // roll out of the plane.
    EXPECT_NEAR(Vector3::dot(upOut, Vector3::cross(c.up, f).normalized()), 0.0f, 1e-5f) << c.forward;
    // The plane test alone would also accept an upside-down result, which this sign check
    // excludes.
    EXPECT_GT(Vector3::dot(upOut, c.up), 0.0f) << c.forward;
  }
  // Without an up argument the result must keep positive y upright, matching a plain yaw.
  EXPECT_TRUE(sameRotation(Quaternion::lookRotation({1, 0, 0}), Quaternion::euler(0, 90, 0)));
  EXPECT_TRUE(sameRotation(Quaternion::lookRotation({0, 0, 1}), Quaternion::identity()));
  // Looking along up: forward still lands on the target; zero forward gives identity.
  EXPECT_TRUE(near(Quaternion::lookRotation({0, 5, 0}) * Vector3::forward(), {0, 1, 0}));
  EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, FromToRotationTurnsOneDirectionOntoTheOther) {
  struct Case {
    Vector3 from, to;
  };
  // The opposite pairs are the hard ones: their cross product is zero, so a perpendicular axis has
  // to be picked some other way for the half turn. Parallel vectors of different length must give
  // no rotation.
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}},   {{0, 0, 1}, {1, 0, 0}},  {{1, 2, 3}, {-3, 0.5f, 2}},
                        {{1, 0, 0}, {-1, 0, 0}},  {{0, 1, 0}, {0, -4, 0}}, {{0, 0, 2}, {0, 0, 7}},
                        {{1, 1, 0}, {-1, -1, 0}}};
  for (const auto& c : cases) {
    Quaternion q = Quaternion::fromToRotation(c.from, c.to);
    EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
    // Landing on the target leaves a twist about it undetected. Requiring the rotation's angle to
    // equal the angle between the vectors ensures it is the shortest one.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), Vector3::angle(c.from, c.to), 1e-3f);
  }
  EXPECT_EQ(Quaternion::fromToRotation(Vector3::zero(), {1, 0, 0}), Quaternion::identity());
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
  Quaternion from = Quaternion::identity(), to = Quaternion::euler(0, 90, 0);
  // 30 of the 90 degrees is a third of the way, while a step of 100 stops at the target.
  EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, to, 30.0f), Quaternion::euler(0, 30, 0)));
  EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, to, 100.0f), to));
  // Start and target coincide here, so a fraction computed as step over remaining angle would be 5
  // / 0.
  EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(to, to, 5.0f), to));
}

TEST(Quaternion, EqualityToleratesAboutASixthOfADegree) {
  // The two turns bracket the cut-off: their half-angle cosines are about 1 - 3.8e-7 and 1 -
  // 1.5e-6. The EXPECT_EQ checks on quaternions above share this slack, while sameRotation
  // defaults to a tighter 0.001 degrees.
  EXPECT_TRUE(Quaternion::identity() == Quaternion::angleAxis(0.1f, Vector3::up()));
  EXPECT_TRUE(Quaternion::identity() != Quaternion::angleAxis(0.2f, Vector3::up()));
  EXPECT_TRUE(Quaternion::euler(10, 20, 30) == Quaternion::euler(10, 20, 30));
  Quaternion q = Quaternion::euler(10, 20, 30);
  EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));  // same rotation, opposite sign: documented as unequal
}

}  // namespace
}  // namespace quarn::rt
