/*
 * Checks the vector types by feeding them small hand-computed inputs, mostly in tables, and
 * comparing the results. Two kinds of comparison are in use: near, from the support header, takes
 * results that carry rounding, while EXPECT_EQ goes through operator== and demands the exact
 * value. The slerp tests at the end lean on angle, dot, magnitude and lerp as measuring tools, so
 * a fault in one of those shows up there as well. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/runtime/math/MathTestSupport.h"

namespace quarn::rt {
namespace {

using test::near;

struct Vec3LerpCase {
  Vector3 a, b;
  float t;
  Vector3 expected;
};

TEST(Vector3, LerpClampsTAndBlendsEachAxis) {
  // Rows two and three put t outside 0 to 1 and must land exactly on an end point. The last row
  // gives each axis its own direction: x is -4 + 8 * 0.25 = -2 and y is 8 - 8 * 0.25 = 6.
  const Vec3LerpCase cases[] = {
      {{0, 0, 0}, {10, -20, 4}, 0.5f, {5, -10, 2}},
      {{0, 0, 0}, {10, -20, 4}, 1.5f, {10, -20, 4}},
      {{0, 0, 0}, {10, -20, 4}, -0.5f, {0, 0, 0}},
      {{1, 2, 3}, {1, 2, 3}, 0.3f, {1, 2, 3}},
      {{-4, 8, 0}, {4, 0, 2}, 0.25f, {-2, 6, 0.5f}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(near(Vector3::lerp(c.a, c.b, c.t), c.expected)) << "t=" << c.t;
  }
  // Without the clamp, t = 1.5 runs half the distance past b: 10 * 1.5 = 15.
  EXPECT_TRUE(near(Vector3::lerpUnclamped({0, 0, 0}, {10, -20, 4}, 1.5f), {15, -30, 6}));
}

TEST(Vector2, LerpClampsTAndBlendsEachAxis) {
  struct Case {
    Vector2 a, b;
    float t;
    Vector2 expected;
  };
  const Case cases[] = {
      {{0, 0}, {10, -20}, 0.5f, {5, -10}},
      {{0, 0}, {10, -20}, 3.0f, {10, -20}},
      {{0, 0}, {10, -20}, -3.0f, {0, 0}},
      {{2, 4}, {4, 2}, 0.75f, {3.5f, 2.5f}},
  };
  for (const auto& c : cases) EXPECT_TRUE(near(Vector2::lerp(c.a, c.b, c.t), c.expected)) << "t=" << c.t;
  // A negative t extrapolates backwards from a, so both signs flip.
  EXPECT_TRUE(near(Vector2::lerpUnclamped({0, 0}, {10, -20}, -1.0f), {-10, 20}));
}

TEST(Vector4, LerpClampsTAndBlendsEachAxis) {
  EXPECT_TRUE(near(Vector4::lerp({0, 0, 0, 0}, {4, 8, -4, 2}, 0.25f), {1, 2, -1, 0.5f}));
  EXPECT_TRUE(near(Vector4::lerp({0, 0, 0, 0}, {4, 8, -4, 2}, 7.0f), {4, 8, -4, 2}));
  EXPECT_TRUE(near(Vector4::lerp({0, 0, 0, 0}, {4, 8, -4, 2}, -7.0f), {0, 0, 0, 0}));
}

TEST(Vector, ApproximatelyComparesEachAxisWithTheScalarRule) {
  EXPECT_TRUE(approximately(Vector2(1.0f, 100.0f), Vector2(1.0000001f, 100.00009f)));
  // Together with the line above this brackets the tolerance at 100: a difference of 0.00009
  // passes and 0.00011 does not, which is about a millionth of the value.
  EXPECT_FALSE(approximately(Vector2(1.0f, 100.0f), Vector2(1.0f, 100.00011f)));
  EXPECT_FALSE(approximately(Vector2(1.0f, 100.0f), Vector2(1.000002f, 100.0f)));
  // Each axis has its own scale: a difference fine for x = 1e6 is too big for y = 1.
  EXPECT_TRUE(approximately(Vector3(1e6f, 1.0f, 0.0f), Vector3(1e6f + 0.5f, 1.0f, 0.0f)));
  // One axis out of tolerance is enough to fail, even when the others are equal.
  EXPECT_FALSE(approximately(Vector3(1e6f, 1.0f, 0.0f), Vector3(1e6f, 1.5f, 0.0f)));
  // Next to zero the tolerance is tiny: 1e-40, a subnormal float, already counts as different,
  // while a difference of kEpsilon still passes. Arithmetic that flushes subnormals to zero would
  // break this check.
  EXPECT_FALSE(approximately(Vector3(0, 0, 0), Vector3(0, 0, 1e-40f)));
  EXPECT_TRUE(approximately(Vector4(0, 0, 0, 1), Vector4(0, 0, kEpsilon, 1)));
}

TEST(Vector, NormalizedKeepsTinyVectorsAtZero) {
  // Lengths of 1e-6 and 5e-6 give zero, while 2e-5 below gives a unit vector, so the cutoff must
  // stay between 5e-6 and 2e-5.
  EXPECT_EQ(Vector2(1e-6f, 0.0f).normalized(), Vector2::zero());
  EXPECT_EQ(Vector3(0.0f, 5e-6f, 0.0f).normalized(), Vector3::zero());
  EXPECT_EQ(Vector4(0, 0, 0, 0).normalized(), Vector4::zero());
  EXPECT_TRUE(near(Vector2(3, 4).normalized(), {0.6f, 0.8f}));
  EXPECT_TRUE(near(Vector3(0, 3, 4).normalized(), {0, 0.6f, 0.8f}));
  EXPECT_TRUE(near(Vector3(2e-5f, 0, 0).normalized(), {1, 0, 0}));
  Vector3 v(0, 0, -7);
  // Unlike normalized, normalize changes the vector in place.
  v.normalize();
  EXPECT_EQ(v, Vector3::back());
}

TEST(Vector, IndexOperatorReachesEachAxisAndRejectsOthers) {
  Vector3 v(1, 2, 3);
  // The operator must return a reference, or this write would not reach v.
  v[1] = 9;
  EXPECT_EQ(v, Vector3(1, 9, 3));
  EXPECT_EQ(v[2], 3.0f);
  // The limit follows the type: index 3 throws here but is the last valid one for Vector4.
  EXPECT_THROW(v[3], std::out_of_range);
  EXPECT_THROW(v[-1], std::out_of_range);
  Vector2 w(4, 5);
  EXPECT_EQ(w[0], 4.0f);
  EXPECT_THROW(w[2], std::out_of_range);
  Vector4 q(1, 2, 3, 4);
  EXPECT_EQ(q[3], 4.0f);
  EXPECT_THROW(q[4], std::out_of_range);
}

TEST(Vector, ArithmeticOperators) {
  EXPECT_EQ(Vector2(1, 2) + Vector2(3, 4), Vector2(4, 6));
  EXPECT_EQ(Vector2(1, 2) - Vector2(3, 5), Vector2(-2, -3));
  EXPECT_EQ(-Vector2(1, -2), Vector2(-1, 2));
  EXPECT_EQ(2.0f * Vector2(1, 2), Vector2(2, 4));
  EXPECT_EQ(Vector2(1, 2) * 2.0f, Vector2(2, 4));
  EXPECT_EQ(Vector2(2, 4) / 2.0f, Vector2(1, 2));
  EXPECT_EQ(Vector2::scale({2, 3}, {4, -1}), Vector2(8, -3));
  // The literal rounds to the next float above 2, so even a single-step difference makes two
  // vectors unequal. Code that needs slack has to call approximately.
  EXPECT_NE(Vector2(1, 2), Vector2(1, 2.0000002f));  // exact
  EXPECT_EQ(Vector3(1, 2, 3) + Vector3(1, 1, 1), Vector3(2, 3, 4));
  EXPECT_EQ(Vector3::scale({1, 2, 3}, {2, 2, -1}), Vector3(2, 4, -3));
  // Pins the handedness: right x up is forward. Swapping the operands would give back instead.
  EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_FLOAT_EQ(Vector3::dot({1, 2, 3}, {4, -5, 6}), 12.0f);
  EXPECT_FLOAT_EQ(Vector4::dot({1, 2, 3, 4}, {1, 1, 1, 1}), 10.0f);
  EXPECT_FLOAT_EQ(Vector4(1, 2, 2, 4).magnitude(), 5.0f);
  EXPECT_FLOAT_EQ(Vector3::distance({1, 1, 1}, {1, 4, 5}), 5.0f);
  EXPECT_FLOAT_EQ(Vector2::distance({1, 1}, {4, 5}), 5.0f);
}

TEST(Vector, ConversionsBetweenTwoAndThreeDimensions) {
  // Copy initialization compiles only while the conversion is implicit. The missing z becomes 0.
  Vector3 widened = Vector2(1, 2);
  EXPECT_EQ(widened, Vector3(1, 2, 0));
  EXPECT_EQ(static_cast<Vector2>(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_EQ(Vector3(1, 2, 3).toVector2(), Vector2(1, 2));
  EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1.0f), Vector4(1, 2, 3, 1));
  EXPECT_EQ(Vector4(1, 2, 3, 4).toVector3(), Vector3(1, 2, 3));
}

// The tiny angle at the end guards the way angle is computed. For 1e-4 radians the cosine differs
// from 1 by only 5e-9, which a float next to 1 cannot hold, so an arccosine of a float dot product
// would return 0.
TEST(Vector2, AngleAndSignedAngleInDegrees) {
  struct Case {
    Vector2 from, to;
    float angle, signedAngle;
  };
  // Counterclockwise turns are positive. Exactly opposite vectors give +180, not -180, and a zero
  // vector gives 0 for both functions.
  const Case cases[] = {
      {{1, 0}, {0, 1}, 90, 90},   {{1, 0}, {0, -1}, 90, -90}, {{1, 0}, {-1, 0}, 180, 180},
      {{1, 0}, {1, 1}, 45, 45},   {{2, 0}, {5, 0}, 0, 0},     {{0, 0}, {1, 0}, 0, 0},
      {{0, 3}, {-3, 0}, 90, 90},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Vector2::angle(c.from, c.to), c.angle, 1e-4f) << c.from << " -> " << c.to;
    EXPECT_NEAR(Vector2::signedAngle(c.from, c.to), c.signedAngle, 1e-4f) << c.from << " -> " << c.to;
  }
  // Tiny angles do not collapse to zero.
  EXPECT_NEAR(Vector2::angle({1, 0}, {1, 1e-4f}), 0.0057296f, 1e-6f);
}

TEST(Vector3, AngleProjectAndReflect) {
  EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 0, 5}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-4f);
  EXPECT_NEAR(Vector3::angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
  EXPECT_EQ(Vector3::angle({0, 0, 0}, {1, 1, 0}), 0.0f);
  // The sign depends on the axis: x cross z points along -y, against up, so the turn counts as
  // negative. Swapping the two vectors flips it.
  EXPECT_NEAR(Vector3::signedAngle({1, 0, 0}, {0, 0, 1}, Vector3::up()), -90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::signedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90.0f, 1e-4f);
  // The target need not have unit length: the dot product 8 over the squared length 4 gives 2, and
  // 2 * (0, 2, 0) is (0, 4, 0).
  EXPECT_TRUE(near(Vector3::project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
  // A zero target has squared length 0, so dividing by it would give NaN; the result must be zero.
  EXPECT_EQ(Vector3::project({3, 4, 5}, Vector3::zero()), Vector3::zero());
  EXPECT_TRUE(near(Vector3::projectOnPlane({3, 4, 5}, {0, 1, 0}), {3, 0, 5}));
  EXPECT_TRUE(near(Vector3::reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0}));
  EXPECT_TRUE(near(Vector2::reflect({1, -1}, {0, 1}), {1, 1}));
}

TEST(Vector, MoveTowardsAndClampMagnitude) {
  EXPECT_TRUE(near(Vector2::moveTowards({0, 0}, {10, 0}, 3), {3, 0}));
  // A step equal to or longer than the distance, here 5, must return the target exactly and never
  // overshoot.
  EXPECT_EQ(Vector2::moveTowards({0, 0}, {3, 4}, 5), Vector2(3, 4));
  EXPECT_EQ(Vector2::moveTowards({0, 0}, {3, 4}, 50), Vector2(3, 4));
  EXPECT_TRUE(near(Vector3::moveTowards({0, 0, 0}, {0, 3, 4}, 2.5f), {0, 1.5f, 2}));
  // Start and target coincide, so there is no direction to normalize and the distance must not be
  // used as a divisor.
  EXPECT_EQ(Vector3::moveTowards({1, 1, 1}, {1, 1, 1}, 0), Vector3(1, 1, 1));
  EXPECT_TRUE(near(Vector2::clampMagnitude({3, 4}, 2.5f), {1.5f, 2}));
  EXPECT_EQ(Vector2::clampMagnitude({3, 4}, 6), Vector2(3, 4));
  EXPECT_TRUE(near(Vector3::clampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
  EXPECT_EQ(Vector2::min({1, 5}, {3, 2}), Vector2(1, 2));
  EXPECT_EQ(Vector3::max({1, 5, -1}, {3, 2, -2}), Vector3(3, 5, -1));
}

// --- spherical interpolation -------------------------------------------------------------------------------

TEST(Vector3Slerp, TurnsAtAnEvenRateWhileTheLengthChangesLinearly) {
  // Unequal lengths let the loop check turning and growth separately: at t = 0.25 the result is
  // 22.5 degrees from a and 2.5 long.
  const Vector3 a(2, 0, 0);
  const Vector3 b(0, 0, 4);
  // Halfway between 90 degrees apart: the 45 degree direction, average length.
  const float h = 3.0f / std::sqrt(2.0f);
  EXPECT_TRUE(near(Vector3::slerp(a, b, 0.5f), {h, 0, h}));
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.6f, 0.9f, 1.0f}) {
    Vector3 r = Vector3::slerp(a, b, t);
    EXPECT_NEAR(Vector3::angle(a, r), 90.0f * t, 1e-3f) << "t=" << t;
    // The angle to a alone would allow a whole cone of directions; the angle to b and the zero y
    // narrow it to one.
    EXPECT_NEAR(Vector3::angle(r, b), 90.0f * (1.0f - t), 1e-3f) << "t=" << t;
    EXPECT_NEAR(r.magnitude(), 2.0f + 2.0f * t, 1e-5f) << "t=" << t;
    EXPECT_NEAR(r.y, 0.0f, 1e-6f) << "stays in the plane of a and b";
  }
}

TEST(Vector3Slerp, ClampsTButUnclampedKeepsTurning) {
  const Vector3 a(1, 0, 0);
  const Vector3 b(0, 1, 0);
  EXPECT_TRUE(near(Vector3::slerp(a, b, 2.0f), b));
  EXPECT_TRUE(near(Vector3::slerp(a, b, -1.0f), a));
  // Each unit of t is 90 degrees here, so t = 2 turns 180 degrees to -x and t = -0.5 turns 45
  // degrees away from b.
  EXPECT_TRUE(near(Vector3::slerpUnclamped(a, b, 2.0f), {-1, 0, 0}));
  EXPECT_TRUE(near(Vector3::slerpUnclamped(a, b, -0.5f), {std::sqrt(0.5f), -std::sqrt(0.5f), 0}));
}

TEST(Vector3Slerp, FallsBackToLerpForZeroOrSameDirection) {
  struct Case {
    Vector3 a, b;
  };
  // A zero vector has no direction, and parallel vectors span no arc to turn through. In both
  // cases slerp must match lerp at each t tried.
  const Case cases[] = {
      {{0, 0, 0}, {0, 4, 0}},
      {{3, -1, 2}, {0, 0, 0}},
      {{1, 0, 0}, {3, 0, 0}},
      {{0, 2, 2}, {0, 0.5f, 0.5f}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases)
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
      EXPECT_TRUE(near(Vector3::slerp(c.a, c.b, t), Vector3::lerp(c.a, c.b, t))) << c.a << " -> " << c.b << " t=" << t;
}

TEST(Vector3Slerp, OppositeDirectionsTurnThroughAPerpendicular) {
  struct Case {
    Vector3 a, b;
  };
  // Opposite vectors do not fix a plane, so the checks leave open which perpendicular is chosen.
  // They pin only the length, the angle from a and the two end points; the first row must be (1 +
  // 3) / 2 = 2 long halfway.
  const Case cases[] = {{{1, 0, 0}, {-3, 0, 0}}, {{0, 0, 2}, {0, 0, -2}}, {{0, 1, 0}, {0, -1, 0}}};
  for (const auto& c : cases) {
    float lenA = c.a.magnitude(), lenB = c.b.magnitude();
    Vector3 mid = Vector3::slerp(c.a, c.b, 0.5f);
    EXPECT_NEAR(mid.magnitude(), (lenA + lenB) / 2.0f, 1e-5f) << c.a;
    EXPECT_NEAR(Vector3::dot(mid, c.a), 0.0f, 1e-5f) << "halfway is perpendicular: " << mid;
    EXPECT_NEAR(Vector3::angle(c.a, Vector3::slerp(c.a, c.b, 0.25f)), 45.0f, 1e-3f);
    EXPECT_TRUE(near(Vector3::slerp(c.a, c.b, 1.0f), c.b)) << c.b;
    EXPECT_TRUE(near(Vector3::slerp(c.a, c.b, 0.0f), c.a)) << c.a;
  }
}

}  // namespace
}  // namespace quarn::rt
