#pragma once
// Scalar helpers with the exact rounding, clamping and tolerance rules the widgets depend on.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quarn::rt {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// The smallest positive float (a denormal), the floor of the tolerance in approximately().
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

// Raises std::out_of_range naming the type; shared by the vector index operators.
[[noreturn]] void throwIndexOutOfRange(const char* typeName, int index, int count);

constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// t is clamped to 0..1, so the result never leaves the a..b range.
constexpr float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

// Where v lies between a and b as 0..1 (clamped); 0 when a == b.
constexpr float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

// Equal within a relative tolerance of 1e-6, with a floor of 8 x the smallest float so tiny values and 0 compare sanely.
inline bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * kEpsilon);
}

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Does not depend on the floating-point environment's rounding mode.
float roundHalfEven(float v);

// The int conversions saturate at the int range and map NaN to 0 instead of being undefined.
int roundToInt(float v);
// Truncates toward zero (3.9 -> 3, -3.9 -> -3).
int truncToInt(float v);
int floorToInt(float v);
int ceilToInt(float v);

// Wraps t into 0..length (like a modulo that works for negative t).
inline float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Goes 0 -> length -> 0 as t grows.
inline float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// The shortest signed difference from current to target in degrees, in -180..180.
inline float deltaAngle(float current, float target) {
  float delta = repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// Lerp for angles in degrees that turns the short way round; t clamped to 0..1.
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

constexpr float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Moves current toward target by at most maxDelta, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}

// Hermite interpolation between from and to with zero slope at both ends; t clamped to 0..1.
constexpr float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

}  // namespace quarn::rt
