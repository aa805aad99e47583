#pragma once
// A rotation as a unit quaternion. Euler angles are in degrees and apply z about Z first, then x about X,
// then y about Y (q = qy * qx * qz). Positive angles follow the rotation matrices of a left-handed frame
// (+x right, +y up, +z forward): yaw +90 turns forward into right, pitch +90 turns forward into down.

#include "runtime/math/Vector3.h"

namespace quarn::rt {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation by Euler angles in degrees: z about Z, then x about X, then y about Y.
  static Quaternion euler(float xDeg, float yDeg, float zDeg);
  static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
  // The Euler angles (degrees, each in 0..360) that euler() turns back into this rotation. At x = +-90
  // (gimbal lock) only the sum or difference of y and z is defined; z is reported as 0 there.
  Vector3 eulerAngles() const;

  // Rotation of deg degrees about axis (need not be unit length); a zero axis gives identity.
  static Quaternion angleAxis(float deg, Vector3 axis);
  // The angle (degrees, 0..360) and unit axis of this rotation; identity gives 0 and +x.
  void toAngleAxis(float& deg, Vector3& axis) const;

  static constexpr float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // The angle in degrees (0..180) of the rotation that takes a to b.
  static float angle(Quaternion a, Quaternion b);

  constexpr Quaternion conjugate() const { return {-x, -y, -z, w}; }
  // Inverse rotation; for a zero quaternion, identity.
  static Quaternion inverse(Quaternion q);
  Quaternion inverse() const { return inverse(*this); }
  // Unit-length copy; a (nearly) zero quaternion gives identity.
  static Quaternion normalize(Quaternion q);
  Quaternion normalized() const { return normalize(*this); }

  // Component-wise blend along the shorter way round, normalised; t clamped to 0..1.
  static Quaternion lerp(Quaternion a, Quaternion b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
  static Quaternion lerpUnclamped(Quaternion a, Quaternion b, float t);
  // Constant angular speed along the shorter way round; t clamped to 0..1.
  static Quaternion slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, clamp01(t)); }
  static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);

  // Rotation whose +z points along forward and whose +y leans toward up. A zero forward gives identity;
  // a forward parallel to up turns +z straight onto forward.
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // Rotation that takes the x, y and z axes onto the given orthonormal, right-handed-by-cross basis
  // (right = cross(up, forward)).
  static Quaternion fromBasis(Vector3 right, Vector3 up, Vector3 forward);
  // Shortest rotation taking direction from to direction to; opposite directions turn 180 degrees about
  // a perpendicular axis.
  static Quaternion fromToRotation(Vector3 from, Vector3 to);
  // Turns from toward to by at most maxDegreesDelta, never past it.
  static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates v (q assumed unit length).
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::cross(u, t);
  }
  // Approximate: true when dot(a, b) > 1 - 1e-6, i.e. the unit rotations differ by less than about 0.16
  // degrees. q and -q describe the same rotation but compare unequal.
  friend constexpr bool operator==(Quaternion a, Quaternion b) { return dot(a, b) > 1.0f - 1e-6f; }
  friend constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
};

}  // namespace quarn::rt
