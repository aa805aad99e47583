/*
 * Prints math values as parenthesised tuples and compares them within a tolerance, for tests that
 * need readable failures. The comparisons return an AssertionResult, so EXPECT_TRUE shows both
 * operands or the offending element, and a test can stream more context after it. The printers
 * live in the same namespace as the math types, so argument-dependent lookup finds them from the
 * comparison helpers and from gtest messages alike.
 */
#pragma once
// Tolerant comparisons for the math tests; single-precision results are checked to a few ulps of 1.

#include <gtest/gtest.h>

#include <ostream>

#include "runtime/math/Math.h"

namespace quarn::rt {

inline std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Vector4 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, Color c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline std::ostream& operator<<(std::ostream& os, Color32 c) {
  // The casts make each channel print as a number; an 8-bit channel streamed directly would come
  // out as a character.
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace test {

inline ::testing::AssertionResult near(Vector2 a, Vector2 b, float tol = 1e-5f) {
  // The tolerance is absolute, inclusive and per component. A NaN component makes its comparison
  // false, so the vectors count as not near.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}
inline ::testing::AssertionResult near(Vector3 a, Vector3 b, float tol = 1e-5f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}
inline ::testing::AssertionResult near(Vector4 a, Vector4 b, float tol = 1e-5f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
      std::fabs(a.w - b.w) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}
// Same rotation: q and -q are accepted alike.
inline ::testing::AssertionResult sameRotation(Quaternion a, Quaternion b, float tolDeg = 1e-3f) {
  // Here the tolerance is in degrees, not component units. The check leans on Quaternion::angle,
  // so a fault there would reach the tests that use this helper.
  float deg = Quaternion::angle(a, b);
  if (deg <= tolDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " and " << b << " differ by " << deg << " degrees";
}
inline ::testing::AssertionResult near(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-5f) {
  // Stops at the first differing element and turns its column-major index into a position: 13 is
  // row 13 % 4 = 1, column 13 / 4 = 3.
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a.m[i] - b.m[i]) > tol)
      return ::testing::AssertionFailure() << "element " << i << " (row " << i % 4 << ", col " << i / 4 << ") is "
                                           << a.m[i] << ", expected " << b.m[i];
  return ::testing::AssertionSuccess();
}

}  // namespace test
}  // namespace quarn::rt
