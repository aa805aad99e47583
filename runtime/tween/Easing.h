#pragma once
// Easing codes and the curves they name. The integer values are stored in scenes and passed by scripts, so they
// never change.
#include <cstdint>
#include <limits>
#include <string_view>

namespace quarn::rt {

enum class Ease : std::uint8_t {
    Unset = 0,  // the tween service's default ease (OutQuad until changed)
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

// The curves behind the codes: t is the fraction of the tween's time (0..1), the result the fraction of the way
// from start to end value (below 0 or above 1 for back and elastic). Every curve gives exactly 0 at t <= 0;
// at t >= 1 every curve gives exactly 1, except the flashes with an even count (see below), which end at 0.
//
// Two parameters shape some families; NaN (the default) takes the family's default:
// - Back (26-28): `overshoot` s, default 1.70158 (about 10% past the end). InOutBack uses s × 1.525.
// - Elastic (23-25): `overshoot` is the amplitude a, default 1; values below 1 count as 1. `period` p, default
//   0.3 for InElastic and OutElastic and 0.45 for InOutElastic. The phase is p/4 when a is 1, otherwise
//   p/(2π) × asin(1/a). OutElastic(t) = a × 2^(−10t) × sin((t − phase) × 2π / p) + 1.
// - Flash (32-35): `overshoot` is the number of flashes n (rounded, at least 1; default 3), `period` the damping
//   power P (at least 0; default 0). The time is cut into n equal flashes; flash k (from 0) runs from 0 to 1
//   when k is even and from 1 back to 0 when k is odd, shaped inside the flash by u (Flash), u² (InFlash),
//   1 − (1 − u)² (OutFlash) or the matching in-out quadratic (InOutFlash), u being the position inside the
//   flash. So the value blinks between start and end and lands on the end when n is odd, on the start when n
//   is even. With P > 0 the swings shrink towards that landing value: e = f + (w − f) × (1 − t)^P, where w is
//   the undamped wave and f the landing value (1 or 0).
class Easing {
public:
    static constexpr float kDefaultBackOvershoot = 1.70158f;
    static constexpr float kDefaultElasticAmplitude = 1.0f;
    static constexpr float kDefaultElasticPeriod = 0.3f;
    static constexpr float kDefaultInOutElasticPeriod = 0.45f;
    static constexpr float kDefaultFlashCount = 3.0f;
    static constexpr float kDefaultFlashPower = 0.0f;
    static constexpr float kUseDefault = std::numeric_limits<float>::quiet_NaN();

    // The curve of `ease` at t. Unset evaluates as OutQuad here (the service resolves Unset to its own default
    // before it gets this far).
    static float evaluate(Ease ease, float t, float overshoot = kUseDefault, float period = kUseDefault) noexcept;

    // The ease for an integer code from a scene or a script; throws std::invalid_argument for codes outside 0..35.
    static Ease fromCode(int code);
    static constexpr int code(Ease ease) noexcept { return static_cast<int>(ease); }
    static std::string_view name(Ease ease) noexcept;
    static constexpr int kLastCode = 35;
};

}  // namespace quarn::rt
