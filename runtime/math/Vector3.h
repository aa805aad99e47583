#pragma once
// A 3D vector of floats: positions, directions, scales and Euler angles in degrees.
// Axes: +x right, +y up, +z forward.

#include "runtime/math/Vector2.h"

namespace quarn::rt {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  // A 2D vector widens with z = 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
  // Narrowing drops z, so it has to be asked for.
  constexpr explicit operator Vector2() const { return {x, y}; }
  constexpr Vector2 toVector2() const { return {x, y}; }

  // Index 0 is x, 1 is y, 2 is z; anything else throws std::out_of_range.
  float& operator[](int i) {
    if (i == 0) return x;
    if (i == 1) return y;
    if (i == 2) return z;
    throwIndexOutOfRange("Vector3", i, 3);
  }
  float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; a vector shorter than 1e-5 gives zero rather than noise.
  Vector3 normalized() const;
  void normalize() { *this = normalized(); }

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

  static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
  // t is clamped to 0..1 (the same t for every axis).
  static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
  static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Turns the direction from a to b at an even angular rate while the length changes linearly; t clamped to 0..1.
  // Falls back to lerp when either vector is zero or both point the same way. Opposite directions turn
  // through a fixed perpendicular (the one from cross(a, right), or cross(a, up) when a lies along x).
  static Vector3 slerp(Vector3 a, Vector3 b, float t) { return slerpUnclamped(a, b, clamp01(t)); }
  static Vector3 slerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  // Projection of v onto the line along onNormal; zero if onNormal is (nearly) zero.
  static Vector3 project(Vector3 v, Vector3 onNormal);
  // v minus its component along planeNormal.
  static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal) { return v - project(v, planeNormal); }
  // Mirror of v about the plane whose normal is `normal` (a unit vector).
  static constexpr Vector3 reflect(Vector3 v, Vector3 normal) { return v - normal * (2.0f * dot(normal, v)); }
  // Unsigned angle between the two directions in degrees, 0..180; 0 if either is (nearly) zero.
  static float angle(Vector3 from, Vector3 to);
  // angle() with the sign of the turn seen around `axis` (positive when cross(from, to) points along axis).
  static float signedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static Vector3 min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  static Vector3 clampMagnitude(Vector3 v, float maxLength);

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
  // Exact comparison; use approximately() for computed values.
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
};

// Per-axis approximately().
inline bool approximately(Vector3 a, Vector3 b) {
  return approximately(a.x, b.x) && approximately(a.y, b.y) && approximately(a.z, b.z);
}

}  // namespace quarn::rt
