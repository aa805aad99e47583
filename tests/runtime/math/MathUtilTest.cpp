/*
 * Pins down the scalar math helpers with tables of inputs and expected results: interpolation,
 * tolerant equality, rounding, wrapping, angles and clamping. Most tests loop over a local table
 * and stream the inputs into the message, so a failing row can be identified. The rows concentrate
 * on borders, such as halves, empty ranges, signed zero, the ends of the int range and non-finite
 * input, because that is where similar formulas disagree.
 */
#include "runtime/math/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace quarn::rt {
namespace {

// Shared by several tables; the third column is whatever the function takes last, so it holds t
// here, a value to locate for inverseLerp and a step size for moveTowards.
struct LerpCase {
  float a, b, t, expected;
};

TEST(MathUtil, LerpClampsTToTheUnitRange) {
  // The range may run downwards: from 10 to 0 at t = 0.25 gives 10 - 2.5 = 7.5. Values of t
  // outside 0..1 land on the nearer end.
  const LerpCase cases[] = {
      {0.0f, 10.0f, 0.5f, 5.0f},   {0.0f, 10.0f, -1.0f, 0.0f}, {0.0f, 10.0f, 2.0f, 10.0f},
      {10.0f, 0.0f, 0.25f, 7.5f},  {-4.0f, 4.0f, 1.0f, 4.0f},  {-4.0f, 4.0f, 0.0f, -4.0f},
      {3.0f, 3.0f, 0.7f, 3.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " t=" << c.t;
}

TEST(MathUtil, LerpUnclampedExtrapolates) {
  EXPECT_FLOAT_EQ(lerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
  EXPECT_FLOAT_EQ(lerpUnclamped(0.0f, 10.0f, -0.5f), -5.0f);
}

TEST(MathUtil, InverseLerpClampsAndHandlesAnEmptyRange) {
  // A reversed range still measures from a: (2.5 - 10) / (0 - 10) = 0.75. With a equal to b that
  // quotient would be 0 / 0, and the expected answer is 0, not NaN.
  const LerpCase cases[] = {
      // a, b, v, expected
      {0.0f, 10.0f, 5.0f, 0.5f}, {0.0f, 10.0f, 20.0f, 1.0f}, {0.0f, 10.0f, -3.0f, 0.0f},
      {10.0f, 0.0f, 2.5f, 0.75f}, {4.0f, 4.0f, 4.0f, 0.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(inverseLerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " v=" << c.t;
}

TEST(MathUtil, EpsilonIsTheSmallestPositiveFloat) {
  EXPECT_EQ(kEpsilon, 1.401298e-45f);
  EXPECT_GT(kEpsilon, 0.0f);
  // Storing through a volatile float rules out extra precision keeping the quotient alive. Half of
  // the smallest subnormal is a tie between it and zero, which rounds to the even choice, zero.
  volatile float half = kEpsilon / 2.0f;
  EXPECT_EQ(half, 0.0f);
}

struct ApproxCase {
  float a, b;
  bool expected;
};

TEST(MathUtil, ApproximatelyUsesRelativeToleranceWithATinyAbsoluteFloor) {
  // Two limits are probed: one millionth of the larger magnitude, and a floor of 8 * kEpsilon that
  // takes over near zero. Around 1e6 floats are 0.0625 apart, so the rows adding 0.9375 and 1.0625
  // sit one step either side of the tolerance of 1.0.
  const ApproxCase cases[] = {
      {0.0f, 0.0f, true},
      {1.0f, 1.0f, true},
      {1.0f, 1.0000001f, true},           // one ulp
      {1.0f, 1.000002f, false},           // 2e-6 > 1e-6 x 1
      {100.0f, 100.00009f, true},         // 9e-5 < 1e-4
      {100.0f, 100.00011f, false},        // 1.1e-4 > 1e-4
      {-100.0f, -100.00009f, true},
      {1e6f, 1e6f + 0.9375f, true},       // tolerance scales with magnitude: 1.0 here
      {1e6f, 1e6f + 1.0625f, false},
      {0.0f, kEpsilon, true},             // the floor: 8 x the smallest float
      {0.0f, 7.0f * kEpsilon, true},
      {0.0f, 8.0f * kEpsilon, false},     // strict less-than at the floor
      {kEpsilon, -kEpsilon, true},
      {0.0f, 1e-40f, false},              // tiny but far above the floor
      {0.0f, 1e-7f, false},
      {1e-30f, 1.0000001e-30f, true},     // relative tolerance still works for tiny normals
      {1e-30f, 1.00001e-30f, false},
  };
  for (const auto& c : cases) {
    // Both argument orders are checked because the tolerance must not depend on which operand
    // comes first.
    EXPECT_EQ(approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(approximately(c.b, c.a), c.expected) << "swapped " << c.b << " vs " << c.a;
  }
}

struct RoundCase {
  float v;
  int expected;
};

TEST(MathUtil, RoundToIntSendsHalvesToTheEvenNeighbour) {
  // Adding 0.5 and flooring would fail here: 0.49999997 + 0.5 rounds to 1.0 in single precision
  // and would give 1 instead of 0. Near 4194304 floats are 0.5 apart, so those rows are the last
  // magnitudes where a half can be represented at all.
  const RoundCase cases[] = {
      {2.5f, 2},         {3.5f, 4},        {-2.5f, -2},      {-3.5f, -4},     {0.5f, 0},
      {1.5f, 2},         {-0.5f, 0},       {-1.5f, -2},      {0.49999997f, 0},  // largest float below 0.5
      {2.4999998f, 2},   {2.5000002f, 3},  {-2.5000002f, -3}, {7.0f, 7},       {0.0f, 0},
      {4194304.5f, 4194304}, {4194305.5f, 4194306},  // halves at the edge of float precision
      {-0.49999997f, 0}, {1e9f, 1000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(roundToInt(c.v), c.expected) << c.v;
}

TEST(MathUtil, RoundHalfEvenKeepsTheResultAsFloat) {
  EXPECT_EQ(roundHalfEven(2.5f), 2.0f);
  EXPECT_EQ(roundHalfEven(-3.5f), -4.0f);
  // An odd whole number is the telling input: adding 0.5 to it in float ties and rounds to
  // 8388610, so such an approach would change a value that needs no rounding.
  EXPECT_EQ(roundHalfEven(8388609.0f), 8388609.0f);  // already whole beyond 2^23
  // Infinity and NaN pass through unchanged in the float version, whereas the int conversions must
  // map them to real ints.
  EXPECT_TRUE(std::isinf(roundHalfEven(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<float>::quiet_NaN())));
}

TEST(MathUtil, TruncToIntDropsTheFractionTowardZero) {
  // 0.99999994 is the largest float below 1, so a conversion that rounds at any point would give 1
  // instead of 0.
  const RoundCase cases[] = {
      {3.9f, 3}, {-3.9f, -3}, {0.99999994f, 0}, {-0.99999994f, 0}, {7.0f, 7}, {-7.0f, -7}, {2.5f, 2}, {-2.5f, -2},
  };
  for (const auto& c : cases) EXPECT_EQ(truncToInt(c.v), c.expected) << c.v;
}

TEST(MathUtil, FloorAndCeilToInt) {
  // Negative input separates floor from truncation: -3.1 floors to -4, while its ceiling is -3.
  EXPECT_EQ(floorToInt(-3.1f), -4);
  EXPECT_EQ(ceilToInt(-3.1f), -3);
  EXPECT_EQ(floorToInt(3.1f), 3);
  EXPECT_EQ(ceilToInt(3.1f), 4);
  EXPECT_EQ(floorToInt(5.0f), 5);
  EXPECT_EQ(ceilToInt(5.0f), 5);
}

TEST(MathUtil, IntConversionsSaturateInsteadOfOverflowing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The braced list only deduces a type if all four conversions share one signature, so changing
  // the signature of one or overloading it breaks this loop.
  for (auto fn : {roundToInt, truncToInt, floorToInt, ceilToInt}) {
    EXPECT_EQ(fn(3e9f), INT_MAX);
    EXPECT_EQ(fn(-3e9f), INT_MIN);
    EXPECT_EQ(fn(inf), INT_MAX);
    EXPECT_EQ(fn(-inf), INT_MIN);
    EXPECT_EQ(fn(nan), 0);
    // -2^31 is exactly representable as a float and is a valid int, so this is the last in-range
    // value on the low side, not a saturated one.
    EXPECT_EQ(fn(-2147483648.0f), INT_MIN);
  }
}

struct TwoArgCase {
  float a, b, expected;
};

TEST(MathUtil, RepeatWrapsIntoTheLength) {
  // The result lies in [0, length), so 3 in length 3 gives 0. Negative input wraps upwards instead
  // of keeping its sign as fmod would: -7.5 in length 2 is -7.5 + 4 * 2 = 0.5.
  const TwoArgCase cases[] = {{7.0f, 3.0f, 1.0f}, {-1.0f, 3.0f, 2.0f}, {3.0f, 3.0f, 0.0f}, {0.5f, 1.0f, 0.5f},
                              {-7.5f, 2.0f, 0.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(repeat(c.a, c.b), c.expected) << c.a << " mod " << c.b;
}

TEST(MathUtil, PingPongBouncesBetweenZeroAndLength) {
  // One full cycle is twice the length. With length 2, 5.5 is 1.5 into the second cycle and still
  // rising; -1 matches 3, which is on the way back down at 1.
  const TwoArgCase cases[] = {{0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, {2.0f, 2.0f, 2.0f}, {3.0f, 2.0f, 1.0f},
                              {4.0f, 2.0f, 0.0f}, {5.5f, 2.0f, 1.5f}, {-1.0f, 2.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(pingPong(c.a, c.b), c.expected) << c.a << " len " << c.b;
}

TEST(MathUtil, DeltaAngleIsTheShortestSignedTurn) {
  // The turn is reduced to (-180, 180], so exactly half a turn comes out as +180. From 0 to 190
  // becomes 190 - 360 = -170, and whole turns drop out: 30 - 720 + 720 = 30.
  const TwoArgCase cases[] = {{10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},
                              {0.0f, 190.0f, -170.0f}, {720.0f, 30.0f, 30.0f}, {0.0f, -190.0f, 170.0f},
                              {45.0f, 45.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(deltaAngle(c.a, c.b), c.expected) << c.a << " -> " << c.b;
}

TEST(MathUtil, LerpAngleTurnsTheShortWayAndClamps) {
  // The result is start plus part of the turn and is not wrapped: 350 + 20 * 0.5 gives 360, not 0.
  // Callers that need a canonical angle must wrap it themselves.
  EXPECT_FLOAT_EQ(lerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(lerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(lerpAngle(0.0f, 90.0f, 2.0f), 90.0f);
  EXPECT_FLOAT_EQ(lerpAngle(0.0f, 90.0f, -1.0f), 0.0f);
}

TEST(MathUtil, MoveTowardsNeverOvershoots) {
  // The step is a magnitude and direction comes from the target, so moving down from 10 by 3 gives
  // 7. A step of 6 from -2 to -8 exactly covers the distance.
  const LerpCase cases[] = {
      // current, target, maxDelta, expected
      {0.0f, 10.0f, 3.0f, 3.0f}, {0.0f, 10.0f, 20.0f, 10.0f}, {10.0f, 0.0f, 3.0f, 7.0f}, {5.0f, 5.0f, 1.0f, 5.0f},
      {-2.0f, -8.0f, 6.0f, -8.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(moveTowards(c.a, c.b, c.t), c.expected);
}

TEST(MathUtil, SmoothStepEasesInAndOutAndClamps) {
  // Expected values follow 3t^2 - 2t^3: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, times 10
  // is 1.5625. The 0.75 row mirrors it, 10 - 1.5625 = 8.4375.
  const LerpCase cases[] = {
      {0.0f, 10.0f, 0.5f, 5.0f}, {0.0f, 10.0f, 0.25f, 1.5625f}, {0.0f, 10.0f, 0.75f, 8.4375f},
      {0.0f, 10.0f, -1.0f, 0.0f}, {0.0f, 10.0f, 2.0f, 10.0f}, {10.0f, 20.0f, 0.5f, 15.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(smoothStep(c.a, c.b, c.t), c.expected) << "t=" << c.t;
}

TEST(MathUtil, SignTreatsZeroAsPositive) {
  EXPECT_EQ(sign(0.0f), 1.0f);
  // Negative zero compares equal to zero, so the answer has to come from a comparison; reading the
  // sign bit would give -1.
  EXPECT_EQ(sign(-0.0f), 1.0f);
  EXPECT_EQ(sign(3.0f), 1.0f);
  EXPECT_EQ(sign(-1e-30f), -1.0f);
}

TEST(MathUtil, ClampKeepsValuesInRange) {
  EXPECT_EQ(clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(clamp(-5.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(clamp(1.5f, 0.0f, 3.0f), 1.5f);
  EXPECT_EQ(clamp01(1.5f), 1.0f);
  EXPECT_EQ(clamp01(-0.5f), 0.0f);
}

}  // namespace
}  // namespace quarn::rt
