/*
 * Evaluates small hand-built curves at chosen times and checks the results against values worked
 * out by hand. The cases cover interpolation between keys, times outside the key range, insertion
 * and removal of keys, and evaluation by a 0 to 1 fraction instead of a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "runtime/tween/KeyframeCurve.h"

using namespace quarn::rt;

TEST(KeyframeCurve, LinearKeysGiveAStraightLineAndClampedEnds) {
    KeyframeCurve c = KeyframeCurve::linear(1, 10, 3, 30);
    EXPECT_FLOAT_EQ(c.evaluate(2), 20);
    EXPECT_FLOAT_EQ(c.evaluate(1.5f), 15);
    EXPECT_FLOAT_EQ(c.evaluate(-5), 10) << "before the first key: its value";
    EXPECT_FLOAT_EQ(c.evaluate(9), 30) << "after the last key: its value";
    EXPECT_FLOAT_EQ(c.startTime(), 1);
    EXPECT_FLOAT_EQ(c.endTime(), 3);
}

TEST(KeyframeCurve, HermiteSegmentsFollowTheTangents) {
    // Flat ends give the smooth step 3s^2 - 2s^3.
    KeyframeCurve smooth = KeyframeCurve::easeInOut(0, 0, 1, 1);
    for (float s : {0.1f, 0.25f, 0.5f, 0.8f}) EXPECT_NEAR(smooth.evaluate(s), 3 * s * s - 2 * s * s * s, 1e-6);
    // Tangents are slopes in value per time: with time span 2 the Hermite basis uses m = tangent × 2.
    KeyframeCurve c{{0, 0, 0, 1}, {2, 0, -1, 0}};
    // Both key values are 0, so just the tangent terms of the basis remain. At time 0.5 they give
    // 0.140625 × 2 + (-0.046875) × -2 = 0.375.
    float s = 0.25f, m0 = 2, m1 = -2;
    float expected = (s * s * s - 2 * s * s + s) * m0 + (s * s * s - s * s) * m1;
    EXPECT_NEAR(c.evaluate(0.5f), expected, 1e-6);
    EXPECT_GT(c.evaluate(1), 0) << "a hump between two zero-valued keys";
}

TEST(KeyframeCurve, InfiniteTangentHoldsTheValueUntilTheNextKey) {
    const float inf = std::numeric_limits<float>::infinity();
    KeyframeCurve step{{0, 1, 0, inf}, {1, 5, 0, 0}};
    EXPECT_FLOAT_EQ(step.evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.evaluate(1), 5);
}

TEST(KeyframeCurve, KeysStayInTimeOrderAndCopiesDoNotShareEdits) {
    KeyframeCurve a;
    // addKey returns the index where the key landed: 2 goes in at 0, 0 then goes in ahead of it,
    // and 1 lands between them.
    EXPECT_EQ(a.addKey(2, 20), 0);
    EXPECT_EQ(a.addKey(0, 0), 0);
    EXPECT_EQ(a.addKey(1, 10), 1);
    EXPECT_EQ(a.addKey(1, 11), 1) << "a key at an existing time replaces it";
    ASSERT_EQ(a.keyCount(), 3);
    KeyframeCurve b = a;
    b.removeKey(1);
    EXPECT_EQ(a.keyCount(), 3);
    EXPECT_EQ(b.keyCount(), 2);
    EXPECT_FLOAT_EQ(a.keys()[1].value, 11);
    EXPECT_THROW(b.removeKey(5), std::out_of_range);
    EXPECT_THROW(a.addKey(std::nanf(""), 1), std::invalid_argument);
}

TEST(KeyframeCurve, NormalizedEvaluationSpreadsTheFractionOverTheKeyTimes) {
    KeyframeCurve c = KeyframeCurve::linear(2, 0, 6, 1);
    // The keys span times 2 to 6, so the fraction 0.25 means time 3, a quarter of the way up the
    // line.
    EXPECT_FLOAT_EQ(c.evaluateNormalized(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(c.evaluateNormalized(1), 1);
    EXPECT_FLOAT_EQ(KeyframeCurve().evaluateNormalized(0.3f), 0.3f) << "no keys: linear";
    EXPECT_FLOAT_EQ(KeyframeCurve().evaluate(0.3f), 0.0f);
    // A single key spans no time to spread the fraction over, so its value is the answer.
    KeyframeCurve one{{5, 0.7f, 0, 0}};
    EXPECT_FLOAT_EQ(one.evaluateNormalized(0.1f), 0.7f);
}
