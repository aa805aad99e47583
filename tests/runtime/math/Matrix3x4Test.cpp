/*
 * Checks the compact affine matrix against the general 4x4 one, which serves as the reference.
 * Transforms are built as 4x4 matrices from position, rotation and scale, then converted or
 * inverted into the 3x4 form and compared either after widening back or by transforming a sample
 * point and vector. Failure must be reported through the return value with the output left alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/runtime/math/MathTestSupport.h"

namespace quarn::rt {
namespace {

using test::near;

TEST(Matrix3x4, AffineInverseAgreesWithTheGeneralInverse) {
  struct Case {
    Vector3 pos, euler, scale;
  };
  // The rows cover identity, mixed scale, a mirror and a tiny scale. The last has a determinant of
  // about 1e-9 yet is invertible, so rejecting small determinants by a fixed threshold such as
  // 1e-6 would fail here.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{3.0f, -4.5f, 12.0f}, {20.0f, -35.0f, 10.0f}, {1.5f, 0.75f, 2.0f}},
      {{-250.0f, 0.125f, 7.0f}, {0, 180.0f, 0}, {-1.0f, 3.0f, 0.2f}},
      {{1.0f, 1.0f, 1.0f}, {89.0f, 1.0f, -45.0f}, {1e-3f, 4e-3f, 2.5e-4f}},
  };
  for (const auto& c : cases) {
    Matrix4x4 m = Matrix4x4::trs(c.pos, Quaternion::euler(c.euler), c.scale);
    Matrix3x4 inv;
    ASSERT_TRUE(Matrix3x4::tryAffineInverse(m, inv)) << c.scale;
    Matrix4x4 general = m.inverse();
    float largest = 0;
    // The tolerance follows the largest entry of the inverse, since float error grows with
    // magnitude. A scale of 2.5e-4 yields entries in the thousands, where a fixed 1e-5 would be
    // below float spacing.
    for (float v : general.m) largest = std::max(largest, std::fabs(v));
    EXPECT_TRUE(near(inv.toMatrix4x4(), general, 1e-6f * largest)) << c.scale;
    const Vector3 p(0.3f, -8.0f, 2.75f);
    EXPECT_TRUE(near(inv.multiplyPoint(m.multiplyPoint3x4(p)), p, 1e-4f)) << c.scale;
    EXPECT_TRUE(near(inv.multiplyVector(m.multiplyVector(p)), p, 1e-4f)) << c.scale;
  }
}

TEST(Matrix3x4, SingularOrNonFiniteTransformsHaveNoAffineInverse) {
  const float inf = std::numeric_limits<float>::infinity();
  // A zero scale flattens x and makes the matrix singular; the infinite and NaN scales must be
  // refused as well.
  const Matrix4x4 cases[] = {
      Matrix4x4::trs({1, 2, 3}, Quaternion::euler({0, 30.0f, 0}), {0.0f, 1.0f, 1.0f}),
      Matrix4x4::trs({1, 2, 3}, Quaternion{}, {inf, 1.0f, 1.0f}),
      Matrix4x4::trs({1, 2, 3}, Quaternion{}, {std::nanf(""), 1.0f, 1.0f}),
  };
  for (const Matrix4x4& m : cases) {
    // The output starts as a recognisable translation, so a write made before the failure is
    // detected would show up in the comparison below.
    Matrix3x4 out = Matrix3x4::fromAffine(Matrix4x4::translate({7, 8, 9}));
    EXPECT_FALSE(Matrix3x4::tryAffineInverse(m, out));
    EXPECT_EQ(out.toMatrix4x4(), Matrix4x4::translate({7, 8, 9}));  // left untouched
  }
}

TEST(Matrix3x4, KeepsTheTopThreeRowsOfAnAffineMatrix) {
  Matrix4x4 m = Matrix4x4::trs({1.5f, -2.0f, 4.0f}, Quaternion::euler({10.0f, 20.0f, 30.0f}), {2.0f, 0.5f, 3.0f});
  Matrix3x4 a = Matrix3x4::fromAffine(m);
  EXPECT_EQ(a.toMatrix4x4(), m);
  // Row 1 of column 3 is the y translation, which catches rows and columns being swapped in the
  // conversion.
  EXPECT_EQ(a.at(1, 3), -2.0f);
  EXPECT_EQ(a.at(2, 1), m.at(2, 1));
  const Vector3 p(0.5f, 0.25f, -1.0f);
  EXPECT_EQ(a.multiplyPoint(p), m.multiplyPoint3x4(p));
  EXPECT_EQ(a.multiplyVector(p), m.multiplyVector(p));
}

}  // namespace
}  // namespace quarn::rt
