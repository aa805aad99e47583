/*
 * Maps a tween's progress t to the eased fraction of the way. easeValue is the entry: it settles
 * both ends itself and passes what lies between to easeInterior, which computes the simple curves
 * in place and hands elastic, bounce and flash curves to their own functions. Overshoot and period
 * change meaning with the curve: elastic reads them as amplitude and period, flash as a count and
 * a fading power, and NaN selects the default.
 */
#pragma once
// The easing formulas, inline so the tween update loop can use them without a call per tween.
#include <cmath>

#include "runtime/tween/Easing.h"

namespace quarn::rt::detail {

constexpr float kEasePi = 3.14159265358979323846f;
constexpr float kEaseHalfPi = kEasePi * 0.5f;
constexpr float kEaseTwoPi = kEasePi * 2.0f;

// Four parabolas of one steepness, 7.5625 = 2.75 squared, each moved to its own centre and raised
// so that neighbours meet at 1. At t = 1 / 2.75 the first gives 1, and the second, with t moved to
// -0.5 / 2.75, gives 0.25 + 0.75 = 1.
inline float outBounce(float t) noexcept {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

inline float elastic(Ease ease, float t, float amplitude, float period) noexcept {
    const bool inOut = ease == Ease::InOutElastic;
    float p = std::isnan(period) || period <= 0.0f
                  ? (inOut ? Easing::kDefaultInOutElasticPeriod : Easing::kDefaultElasticPeriod)
                  : period;
    float a = std::isnan(amplitude) ? Easing::kDefaultElasticAmplitude : amplitude;
    float phase;
    // asin(1 / a) has no value for a between 0 and 1, so amplitudes below 1 become 1, where the
    // phase is a quarter of the period.
    if (a < 1.0f) {
        a = 1.0f;
        phase = p / 4.0f;
    } else {
        // Makes a * sin(-phase * 2 pi / p) equal -1, so the out curve starts at -1 + 1 = 0
        // whatever the amplitude.
        phase = p / kEaseTwoPi * std::asin(1.0f / a);
    }
    if (ease == Ease::InElastic) {
        t -= 1.0f;
        return -(a * std::exp2(10.0f * t) * std::sin((t - phase) * kEaseTwoPi / p));
    }
    if (ease == Ease::OutElastic) {
        return a * std::exp2(-10.0f * t) * std::sin((t - phase) * kEaseTwoPi / p) + 1.0f;
    }
    // Stretches t to -1..1. In the middle both halves give 0.5: one as -0.5 * -1, the other as
    // -0.5 + 1.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (a * std::exp2(10.0f * t) * std::sin((t - phase) * kEaseTwoPi / p));
    return a * std::exp2(-10.0f * t) * std::sin((t - phase) * kEaseTwoPi / p) * 0.5f + 1.0f;
}

// Clamps to 1..1000000 before the cast, since converting a float outside int's range is undefined.
inline int flashCount(float overshoot) noexcept {
    float n = std::isnan(overshoot) ? Easing::kDefaultFlashCount : std::nearbyint(overshoot);
    return n < 1.0f ? 1 : (n > 1.0e6f ? 1000000 : static_cast<int>(n));
}

// Where a flash curve lands at t = 1: the end (1) after an odd number of flashes, the start (0) after an even one.
inline float flashLanding(float overshoot) noexcept { return (flashCount(overshoot) & 1) ? 1.0f : 0.0f; }

// Splits t into n equal segments, rising in even ones and falling in odd ones, then draws the
// result towards the landing value by (1 - t) to the given power. With Ease::Flash, n = 4, power 1
// and t = 0.25, k is 1 and u is 0, so w is 1 and the result is 0.75.
inline float flash(Ease ease, float t, float overshoot, float period) noexcept {
    const int n = flashCount(overshoot);
    const float power = std::isnan(period) || period < 0.0f ? Easing::kDefaultFlashPower : period;
    float scaled = t * static_cast<float>(n);
    int k = static_cast<int>(scaled);
    // Keeps k on the last segment: a scaled value of n would read as its end, not as the start of
    // an extra one.
    if (k > n - 1) k = n - 1;
    float u = scaled - static_cast<float>(k);
    float s;
    switch (ease) {
        case Ease::InFlash: s = u * u; break;
        case Ease::OutFlash: s = 1.0f - (1.0f - u) * (1.0f - u); break;
        case Ease::InOutFlash: s = u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u); break;
        default: s = u; break;
    }
    float w = (k & 1) ? 1.0f - s : s;
    if (power <= 0.0f) return w;
    float f = (n & 1) ? 1.0f : 0.0f;
    return f + (w - f) * std::pow(1.0f - t, power);
}

// The curve for 0 < t < 1 (the caller handles the ends).
inline float easeInterior(Ease ease, float t, float overshoot, float period) noexcept {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kEaseHalfPi);
        case Ease::OutSine: return std::sin(t * kEaseHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kEasePi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        // An unset ease runs as OutQuad: t = 0.5 gives 0.75.
        case Ease::Unset:
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u;
            u -= 1.0f;
            return -0.5f * (u * (u - 2.0f) - 1.0f);
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u;
            u -= 2.0f;
            return 0.5f * (u * u * u + 2.0f);
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.0f;
            return -(u * u * u * u - 1.0f);
        }
        case Ease::InOutQuart: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u;
            u -= 2.0f;
            return -0.5f * (u * u * u * u - 2.0f);
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u * u;
            u -= 2.0f;
            return 0.5f * (u * u * u * u * u + 2.0f);
        }
        // At t = 0 this formula would give 1 / 1024, not 0; easeValue answers the ends before
        // coming here.
        case Ease::InExpo: return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * std::exp2(10.0f * (u - 1.0f));
            return 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
        }
        case Ease::InCirc: return -(std::sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            float u = t * 2.0f;
            if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
            u -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic: return elastic(ease, t, overshoot, period);
        case Ease::InBack: {
            float s = std::isnan(overshoot) ? Easing::kDefaultBackOvershoot : overshoot;
            // Negative while t < s / (s + 1): with s = 1, t = 0.25 gives 0.0625 * -0.5 = -0.03125.
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            float s = std::isnan(overshoot) ? Easing::kDefaultBackOvershoot : overshoot;
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            float s = (std::isnan(overshoot) ? Easing::kDefaultBackOvershoot : overshoot) * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return (1.0f - outBounce(1.0f - t * 2.0f)) * 0.5f;
            return outBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return flash(ease, t, overshoot, period);
    }
    // Reached by an Ease value that no case names, which then runs as linear.
    return t;
}

// Back, elastic and flash curves read the overshoot and period parameters.
inline bool easeTakesParameters(Ease ease) noexcept {
    // Compares enumerator order, so the elastic and back eases must stay one unbroken run in Ease,
    // and the flash eases another.
    return (ease >= Ease::InElastic && ease <= Ease::InOutBack) || (ease >= Ease::Flash && ease <= Ease::InOutFlash);
}

inline bool isFlash(Ease ease) noexcept { return ease >= Ease::Flash && ease <= Ease::InOutFlash; }

inline float easeValue(Ease ease, float t, float overshoot, float period) noexcept {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    // A flash with an even count ends at 0, which leaves the property back at its start value.
    if (t >= 1.0f) return isFlash(ease) ? flashLanding(overshoot) : 1.0f;
    return easeInterior(ease, t, overshoot, period);
}

}  // namespace quarn::rt::detail
