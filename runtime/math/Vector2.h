#pragma once
// A 2D vector of floats: UI positions, sizes, pointer deltas and scroll velocities.

#include "runtime/math/MathUtil.h"

namespace quarn::rt {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  // Index 0 is x, 1 is y; anything else throws std::out_of_range.
  float& operator[](int i) {
    if (i == 0) return x;
    if (i == 1) return y;
    throwIndexOutOfRange("Vector2", i, 2);
  }
  float operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; a vector shorter than 1e-5 gives zero rather than noise.
  Vector2 normalized() const;
  void normalize() { *this = normalized(); }

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static float distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  // t is clamped to 0..1 (the same t for every axis).
  static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
  static constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Moves current toward target by at most maxDistanceDelta, never past it.
  static Vector2 moveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  // Unsigned angle between the two directions in degrees, 0..180; 0 if either is (nearly) zero.
  static float angle(Vector2 from, Vector2 to);
  // Angle in degrees, positive when `to` is counter-clockwise from `from`, -180..180.
  static float signedAngle(Vector2 from, Vector2 to);
  static Vector2 min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
  static Vector2 max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
  // The vector shortened to maxLength if it is longer.
  static Vector2 clampMagnitude(Vector2 v, float maxLength);
  // Mirror of v about the line whose normal is `normal` (a unit vector).
  static constexpr Vector2 reflect(Vector2 v, Vector2 normal) {
    float d = -2.0f * dot(normal, v);
    return {d * normal.x + v.x, d * normal.y + v.y};
  }
  // v turned 90 degrees counter-clockwise.
  static constexpr Vector2 perpendicular(Vector2 v) { return {-v.y, v.x}; }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
// Exact comparison; use approximately() for computed values.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

// Per-axis approximately().
inline bool approximately(Vector2 a, Vector2 b) { return approximately(a.x, b.x) && approximately(a.y, b.y); }

}  // namespace quarn::rt
