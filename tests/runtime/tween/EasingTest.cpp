/*
 * Checks the float easing curves against double-precision formulas written out here, then against
 * fixed values, symmetry rules and the effect of their optional parameters. The reference table
 * pairs each ease with a function of time from 0 to 1; one test walks it and compares it with
 * Easing::evaluate at sampled times. Flash eases are not in the table and have their own cases,
 * and the last test covers the conversion between eases and integer codes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/tween/Easing.h"

using namespace quarn::rt;

namespace {
// Reference curves written in the classic (time, begin, change, duration) form, in double precision, with
// begin 0, change 1 and duration 1. They are the independent check of the float formulas.
constexpr double kPi = 3.14159265358979323846;
using Ref = std::function<double(double)>;

// Four parabolic arcs joined end to end, with the boundaries measured in units of 1/2.75. At t =
// 0.5 the second arc applies: u = 0.5 - 0.54545 = -0.04545, and 7.5625 * u * u + 0.75 = 0.765625.
double outBounceRef(double t, double b, double c, double d) {
    t /= d;
    if (t < (1 / 2.75)) return c * (7.5625 * t * t) + b;
    double u;
    if (t < (2 / 2.75)) {
        u = t - 1.5 / 2.75;
        return c * (7.5625 * u * u + .75) + b;
    }
    if (t < (2.5 / 2.75)) {
        u = t - 2.25 / 2.75;
        return c * (7.5625 * u * u + .9375) + b;
    }
    // The last arc must end on the target: at t = 1, u is 0.04545, which gives 0.015625 + 0.984375
    // = 1.
    u = t - 2.625 / 2.75;
    return c * (7.5625 * u * u + .984375) + b;
}
// The out curve with time and value both reversed. It is called with begin 0 and b is added
// afterwards, so that the start offset is not subtracted along with the curve.
double inBounceRef(double t, double b, double c, double d) { return c - outBounceRef(d - t, 0, c, d) + b; }

// Kind 0 eases in, 1 eases out and any other value does both. The amplitude equals the change, so
// the phase shift s is a quarter of the period.
double elasticRef(int kind, double t, double b, double c, double d) {
    if (t == 0) return b;
    // The formula alone does not land on the target: at t = 1 the out curve still carries 2^-10 *
    // 0.5 and would end near 1.0005.
    if (t == d) return b + c;
    double p = kind == 2 ? d * (.3 * 1.5) : d * .3;
    double a = c;
    double s = p / 4;
    if (kind == 0) {
        t -= 1;
        return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
    }
    if (kind == 1) return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
    // Time now runs from 0 to 2. The first half is the in curve at half size and the second the
    // out curve at half size, meeting at the midpoint.
    t /= d / 2;
    if (t < 1) {
        t -= 1;
        return -.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
    }
    t -= 1;
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * .5 + c + b;
}

struct EaseCase {
    Ease ease;
    Ref ref;
};

std::vector<EaseCase> referenceTable() {
    // The lambdas capture s by copy because the returned table outlives this local.
    const double s = 1.70158;
    return {
        {Ease::Linear, [](double t) { return t; }},
        {Ease::InSine, [](double t) { return -std::cos(t * (kPi / 2)) + 1; }},
        {Ease::OutSine, [](double t) { return std::sin(t * (kPi / 2)); }},
        {Ease::InOutSine, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
        {Ease::InQuad, [](double t) { return t * t; }},
        {Ease::OutQuad, [](double t) { return -t * (t - 2); }},
        {Ease::InOutQuad,
         [](double t) {
             // Doubling t gives each half its own unit of time. At t = 0.25, u = 0.5 and the
             // result is 0.125; at t = 0.75, u becomes 0.5 after the shift and the result is
             // 0.875.
             double u = t * 2;
             if (u < 1) return 0.5 * u * u;
             u -= 1;
             return -0.5 * (u * (u - 2) - 1);
         }},
        {Ease::InCubic, [](double t) { return t * t * t; }},
        {Ease::OutCubic,
         [](double t) {
             double u = t - 1;
             return u * u * u + 1;
         }},
        {Ease::InOutCubic,
         [](double t) {
             double u = t * 2;
             if (u < 1) return 0.5 * u * u * u;
             // After the shift u runs from -1 to 0, and the odd power keeps its sign. At t = 0.75,
             // u = -0.5 and 0.5 * (-0.125 + 2) = 0.9375.
             u -= 2;
             return 0.5 * (u * u * u + 2);
         }},
        {Ease::InQuart, [](double t) { return t * t * t * t; }},
        {Ease::OutQuart,
         [](double t) {
             double u = t - 1;
             return -(u * u * u * u - 1);
         }},
        {Ease::InOutQuart,
         [](double t) {
             double u = t * 2;
             if (u < 1) return 0.5 * u * u * u * u;
             u -= 2;
             // An even power loses the sign of u, so the second half is negated instead: at t =
             // 0.75, -0.5 * (0.0625 - 2) = 0.96875.
             return -0.5 * (u * u * u * u - 2);
         }},
        {Ease::InQuint, [](double t) { return t * t * t * t * t; }},
        {Ease::OutQuint,
         [](double t) {
             double u = t - 1;
             return u * u * u * u * u + 1;
         }},
        {Ease::InOutQuint,
         [](double t) {
             double u = t * 2;
             if (u < 1) return 0.5 * u * u * u * u * u;
             u -= 2;
             return 0.5 * (u * u * u * u * u + 2);
         }},
        {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
        {Ease::OutExpo, [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; }},
        {Ease::InOutExpo,
         [](double t) {
             // Both ends are returned outright because the exponential never reaches them: at t =
             // 0 it would give 0.5 * 2^-10, about 0.0005.
             if (t == 0) return 0.0;
             if (t == 1) return 1.0;
             double u = t * 2;
             if (u < 1) return 0.5 * std::pow(2, 10 * (u - 1));
             return 0.5 * (-std::pow(2, -10 * (u - 1)) + 2);
         }},
        {Ease::InCirc, [](double t) { return -(std::sqrt(1 - t * t) - 1); }},
        {Ease::OutCirc,
         [](double t) {
             double u = t - 1;
             return std::sqrt(1 - u * u);
         }},
        {Ease::InOutCirc,
         [](double t) {
             double u = t * 2;
             if (u < 1) return -0.5 * (std::sqrt(1 - u * u) - 1);
             u -= 2;
             return 0.5 * (std::sqrt(1 - u * u) + 1);
         }},
        {Ease::InElastic, [](double t) { return elasticRef(0, t, 0, 1, 1); }},
        {Ease::OutElastic, [](double t) { return elasticRef(1, t, 0, 1, 1); }},
        {Ease::InOutElastic, [](double t) { return elasticRef(2, t, 0, 1, 1); }},
        {Ease::InBack, [s](double t) { return t * t * ((s + 1) * t - s); }},
        {Ease::OutBack,
         [s](double t) {
             double u = t - 1;
             return u * u * ((s + 1) * u + s) + 1;
         }},
        {Ease::InOutBack,
         [s](double t) {
             // The overshoot is enlarged for the two-sided curve, to about 2.595. At t = 0.25 the
             // first half dips to about -0.0997.
             double k = s * 1.525;
             double u = t * 2;
             if (u < 1) return 0.5 * (u * u * ((k + 1) * u - k));
             u -= 2;
             return 0.5 * (u * u * ((k + 1) * u + k) + 2);
         }},
        {Ease::InBounce, [](double t) { return inBounceRef(t, 0, 1, 1); }},
        {Ease::OutBounce, [](double t) { return outBounceRef(t, 0, 1, 1); }},
        {Ease::InOutBounce,
         [](double t) {
             // Each half is scaled by 0.5. At exactly 0.5 the second branch applies and gives 0 *
             // .5 + .5, so the halves join without a step.
             return t < 0.5 ? inBounceRef(t * 2, 0, 1, 1) * .5 : outBounceRef(t * 2 - 1, 0, 1, 1) * .5 + .5;
         }},
    };
}
}  // namespace

// The samples include both ends, the midpoint and points on either side of it, so both halves of
// the in-out curves are exercised.
TEST(Easing, EveryPennerCodeMatchesItsReferenceFormulaAtEndsAndInside) {
    const std::vector<double> samples{0.0, 0.1, 0.25, 1.0 / 3, 0.5, 0.6, 0.75, 0.9, 1.0};
    auto table = referenceTable();
    // Catches a missing row, which the loop below could not notice.
    ASSERT_EQ(table.size(), 31u) << "codes 1..31";
    for (const EaseCase& c : table) {
        for (double t : samples) {
            double expected = c.ref(t);
            float got = Easing::evaluate(c.ease, static_cast<float>(t));
            // The tolerance allows for float arithmetic against double. The ends are compared
            // again exactly below, since an animation that stops 1e-5 short of its target would
            // pass here.
            EXPECT_NEAR(got, expected, 2e-5) << Easing::name(c.ease) << " at t=" << t;
        }
        EXPECT_EQ(Easing::evaluate(c.ease, 0.0f), 0.0f) << Easing::name(c.ease) << " starts exactly at 0";
        EXPECT_EQ(Easing::evaluate(c.ease, 1.0f), 1.0f) << Easing::name(c.ease) << " ends exactly at 1";
    }
}

// Fixed results that do not depend on the reference table, so an error made in both places would
// still show.
TEST(Easing, WellKnownValues) {
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::OutBounce, 0.5f), 0.765625f);
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::InOutCubic, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::Unset, 0.3f), Easing::evaluate(Ease::OutQuad, 0.3f))
        << "Unset reads as the service's starting default";
    // OutBack overshoots by about 10% with the default 1.70158.
    float peak = 0;
    // Scans the curve in steps of 0.001, fine enough to catch the maximum, which lies near t =
    // 0.58. The third argument to evaluate replaces the default overshoot for this ease.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Easing::evaluate(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.1, 0.002);
    // A larger overshoot goes further.
    EXPECT_GT(Easing::evaluate(Ease::OutBack, 0.6f, 3.0f), Easing::evaluate(Ease::OutBack, 0.6f));
}

TEST(Easing, InCurvesMirrorTheirOutCurves) {
    const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},
                             {Ease::InCubic, Ease::OutCubic}, {Ease::InQuart, Ease::OutQuart},
                             {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
                             {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},
                             {Ease::InBounce, Ease::OutBounce}};
    // Running an out curve backwards and upside down must give its in curve. For the quadratic
    // pair at 0.3, the in curve gives 0.09 and the out curve at 0.7 gives 0.91, so 1 - 0.91
    // matches.
    for (auto& p : pairs) {
        for (float t : {0.1f, 0.3f, 0.5f, 0.8f}) {
            EXPECT_NEAR(Easing::evaluate(p[0], t), 1.0f - Easing::evaluate(p[1], 1.0f - t), 1e-5)
                << Easing::name(p[0]) << " at " << t;
        }
    }
    for (Ease inOut : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                       Ease::InOutExpo, Ease::InOutCirc, Ease::InOutElastic, Ease::InOutBack, Ease::InOutBounce}) {
        EXPECT_NEAR(Easing::evaluate(inOut, 0.5f), 0.5f, 1e-6) << Easing::name(inOut) << " is half way at half time";
    }
}

TEST(Easing, ElasticAmplitudeAndPeriodParameters) {
    // Amplitude below 1 counts as 1, so it changes nothing.
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::OutElastic, 0.2f, 0.5f), Easing::evaluate(Ease::OutElastic, 0.2f));
    // A larger amplitude swings further past the end.
    auto peak = [](float amplitude, float period) {
        float m = 0;
        // Skips both ends and returns the highest value in between, so the result reflects the
        // swing past 1 and not the landing value.
        for (int i = 1; i < 1000; ++i) m = std::max(m, Easing::evaluate(Ease::OutElastic, i / 1000.0f, amplitude, period));
        return m;
    };
    EXPECT_GT(peak(2.0f, 0.3f), peak(1.0f, 0.3f) + 0.1f);
    // Reference with amplitude 2 and period 0.5: phase = p / (2 pi) * asin(1 / a).
    double a = 2, p = 0.5, s = p / (2 * kPi) * std::asin(1 / a), t = 0.3;
    // The phase makes the curve start at 0, because a * sin(-asin(1/a)) is -1. Here s is 0.5 / 12,
    // about 0.0417, and the expected value is about 0.974.
    double expected = a * std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
    EXPECT_NEAR(Easing::evaluate(Ease::OutElastic, 0.3f, 2.0f, 0.5f), expected, 1e-5);
    // The period default is 0.3 (0.45 for in-out): passing it explicitly changes nothing.
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::InElastic, 0.7f, 1.0f, 0.3f), Easing::evaluate(Ease::InElastic, 0.7f));
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::InOutElastic, 0.7f, 1.0f, 0.45f),
                    Easing::evaluate(Ease::InOutElastic, 0.7f));
}

TEST(Easing, FlashesBlinkBetweenTheEndsAndLandByTheirCount) {
    struct Case {
        Ease ease;
        float flashes;
        float t;
        float expected;
    };
    // Time multiplied by the count gives the flash number and the position inside it, and every
    // second flash runs downwards. With 3 flashes, t = 0.5 gives 1.5, which is halfway down the
    // second. For InFlash with 2, t = 0.75 is also halfway through the second, so the value is 1 -
    // 0.5 * 0.5 = 0.75.
    const Case cases[] = {
        // Default: 3 flashes, linear inside each: up, down, up.
        {Ease::Flash, Easing::kUseDefault, 1.0f / 6, 0.5f},
        {Ease::Flash, Easing::kUseDefault, 1.0f / 3, 1.0f},
        {Ease::Flash, Easing::kUseDefault, 0.5f, 0.5f},
        {Ease::Flash, Easing::kUseDefault, 2.0f / 3, 0.0f},
        {Ease::Flash, Easing::kUseDefault, 1.0f, 1.0f},
        // An even count lands back on the start.
        {Ease::Flash, 2, 0.25f, 0.5f},
        {Ease::Flash, 2, 0.5f, 1.0f},
        {Ease::Flash, 2, 1.0f, 0.0f},
        {Ease::InFlash, 2, 1.0f, 0.0f},
        // Shapes inside a flash: u^2, 1-(1-u)^2, in-out quadratic; the second flash runs back down.
        {Ease::InFlash, 2, 0.25f, 0.25f},
        {Ease::InFlash, 2, 0.75f, 0.75f},
        {Ease::OutFlash, 2, 0.25f, 0.75f},
        {Ease::OutFlash, 2, 0.75f, 0.25f},
        {Ease::InOutFlash, 2, 0.125f, 0.125f},
        {Ease::InOutFlash, 2, 0.375f, 0.875f},
        // One flash is a plain blend.
        {Ease::Flash, 1, 0.4f, 0.4f},
        {Ease::Flash, 0.2f, 0.4f, 0.4f},  // fewer than one counts as one
    };
    for (const Case& c : cases) {
        // The flash count travels in the same argument that holds the overshoot or the amplitude
        // for other eases; the next argument is the damping power.
        EXPECT_NEAR(Easing::evaluate(c.ease, c.t, c.flashes), c.expected, 1e-5)
            << Easing::name(c.ease) << " n=" << c.flashes << " t=" << c.t;
    }
    // The power damps the swings towards the landing value: e = f + (w - f) (1 - t)^P.
    float undamped = Easing::evaluate(Ease::Flash, 2.0f / 3, 3.0f, 0.0f);  // the wave's low point, 0
    float damped = Easing::evaluate(Ease::Flash, 2.0f / 3, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(undamped, 0.0f);
    // Three flashes land on f = 1 and the wave is at w = 0 here. With power 1 the remaining factor
    // is 1 - 2/3, so the dip shrinks from 1 to 1/3 and the value is 2/3.
    EXPECT_NEAR(damped, 1.0f + (0.0f - 1.0f) * (1.0f / 3), 1e-5);
    // At t = 1 the damping factor is 0, so the landing value is reached whatever the power.
    EXPECT_FLOAT_EQ(Easing::evaluate(Ease::Flash, 1.0f, 3.0f, 2.0f), 1.0f);
}

TEST(Easing, CodesConvertBothWaysAndBadCodesAreRefused) {
    // Codes 0 to 35 form one unbroken range, and each must survive the round trip. The values just
    // outside it, 36 and -1, must throw.
    for (int code = 0; code <= 35; ++code) EXPECT_EQ(Easing::code(Easing::fromCode(code)), code);
    EXPECT_EQ(Easing::fromCode(21), Ease::OutCirc);
    EXPECT_EQ(Easing::fromCode(7), Ease::InOutQuad);
    EXPECT_EQ(Easing::name(Ease::InOutFlash), "InOutFlash");
    EXPECT_EQ(Easing::name(Ease::Unset), "Unset");
    EXPECT_THROW(Easing::fromCode(36), std::invalid_argument);
    // EXPECT_THROW checks only the exception type, so the message is caught by hand to confirm
    // that it names the rejected code.
    try {
        Easing::fromCode(-1);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("-1"), std::string::npos);
    }
}
