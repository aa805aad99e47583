/*
 * Exercises the 4x4 matrix from its storage layout up to projections. Column vectors are assumed
 * throughout: a product applies its right operand first, and translation sits in the last column.
 * Expected results come from hand-worked points, from composing simpler matrices, from
 * quaternions, or from round trips through the inverse. Projection cases use view space looking
 * down negative z, with depth mapped to -1 at the near plane and 1 at the far plane.
 */
#include <gtest/gtest.h>

#include "tests/runtime/math/MathTestSupport.h"

namespace quarn::rt {
namespace {

using test::near;

TEST(Matrix4x4, StorageIsColumnMajor) {
  Matrix4x4 t = Matrix4x4::translate({1, 2, 3});
  // An element's index is row + 4 * column, so the translation column occupies 12 to 14.
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  EXPECT_EQ(t.at(0, 3), 1.0f);
  EXPECT_EQ(t.at(2, 3), 3.0f);
  // Writing row 3, column 0 must land in m[3]; row-major storage would put it in m[12]. The row
  // and column read below do not include this element.
  t.at(3, 0) = 7.0f;
  EXPECT_EQ(t.m[3], 7.0f);
  EXPECT_EQ(t.getColumn(3), Vector4(1, 2, 3, 1));
  EXPECT_EQ(t.getRow(0), Vector4(1, 0, 0, 1));
  EXPECT_EQ(t.getPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(Matrix4x4{}, Matrix4x4{});
  // A default-constructed matrix is not the identity, so code wanting a neutral transform has to
  // ask for identity() explicitly.
  EXPECT_FALSE(Matrix4x4{}.isIdentity());
  EXPECT_TRUE(Matrix4x4::identity().isIdentity());
}

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves) {
  struct Case {
    Vector3 pos, euler, scale, point, expected;
  };
  // The non-uniform scale in the second row fixes the order: rotating first would turn (0,1,0)
  // into (-1,0,0), leave its x unscaled and end at (9,0,0) instead of (7,0,0).
  const Case cases[] = {
      // (1,0,0) scaled to (2,0,0), yawed 90 to (0,0,-2), moved to (1,2,1).
      {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, {1, 2, 1}},
      // (0,1,0) scaled to (0,3,0), rolled 90 to (-3,0,0), moved.
      {{10, 0, 0}, {0, 0, 90}, {1, 3, 1}, {0, 1, 0}, {7, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {4, 5, 6}, {4, 5, 6}},
  };
  for (const auto& c : cases) {
    Matrix4x4 m = Matrix4x4::trs(c.pos, Quaternion::euler(c.euler), c.scale);
    // The bottom row of such a matrix is 0 0 0 1, so w stays 1 and the perspective divide in
    // multiplyPoint changes nothing; both calls must agree.
    EXPECT_TRUE(near(m.multiplyPoint3x4(c.point), c.expected)) << c.euler;
    EXPECT_TRUE(near(m.multiplyPoint(c.point), c.expected)) << c.euler;
    // Same as composing the three matrices.
    Matrix4x4 composed =
        Matrix4x4::translate(c.pos) * Matrix4x4::rotate(Quaternion::euler(c.euler)) * Matrix4x4::scale(c.scale);
    EXPECT_TRUE(near(m, composed));
  }
}

TEST(Matrix4x4, RotateAgreesWithTheQuaternionAndVectorsIgnoreTranslation) {
  Quaternion q = Quaternion::euler(25, -60, 110);
  Matrix4x4 r = Matrix4x4::rotate(q);
  Vector3 v(0.3f, -1.2f, 2.0f);
  EXPECT_TRUE(near(r.multiplyVector(v), q * v));
  Matrix4x4 m = Matrix4x4::trs({5, 6, 7}, q, Vector3::one());
  // The matrix now carries a translation, yet a direction must come out as the rotation alone;
  // only the point below picks up (5, 6, 7).
  EXPECT_TRUE(near(m.multiplyVector(v), q * v));
  EXPECT_TRUE(near(m.multiplyPoint3x4(v), q * v + Vector3(5, 6, 7)));
}

TEST(Matrix4x4, InverseRoundTripsTrs) {
  struct Case {
    Vector3 pos, euler, scale;
    float tol;  // a badly conditioned scale loses float digits in the round trip
  };
  const Case cases[] = {
      {{1, 2, 3}, {10, 20, 30}, {1, 1, 1}, 2e-4f},
      {{-50, 0.5f, 8}, {80, 190, -45}, {2, 0.5f, 3}, 2e-4f},
      {{0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, 2e-4f},  // a mirror
      {{3, 3, 3}, {45, 45, 45}, {0.01f, 100, 1}, 5e-3f},
  };
  const Vector3 points[] = {{0, 0, 0}, {1, -2, 3}, {100, 0.25f, -7}};
  for (const auto& c : cases) {
    Matrix4x4 m = Matrix4x4::trs(c.pos, Quaternion::euler(c.euler), c.scale);
    Matrix4x4 inv = m.inverse();
    // Both orders are multiplied out so the result is shown to be an inverse from the left and
    // from the right.
    EXPECT_TRUE(near(inv * m, Matrix4x4::identity(), 1e-4f)) << c.euler;
    EXPECT_TRUE(near(m * inv, Matrix4x4::identity(), 1e-4f)) << c.euler;
    for (Vector3 p : points) EXPECT_TRUE(near(inv.multiplyPoint3x4(m.multiplyPoint3x4(p)), p, c.tol)) << p;
    // A rotation has determinant 1 and translation does not contribute, so only the scale product
    // is left: 2 * 0.5 * 3 = 3, and -1 for the mirror.
    EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-3f);
  }
}

TEST(Matrix4x4, SingularMatrixHasNoInverse) {
  // Zero y scale collapses space onto a plane, so the original y cannot be recovered.
  Matrix4x4 flat = Matrix4x4::scale({1, 0, 1});
  EXPECT_EQ(flat.determinant(), 0.0f);
  Matrix4x4 out = Matrix4x4::identity();
  EXPECT_FALSE(flat.tryInverse(out));
  // inverse() has no way to report failure and returns a default-constructed matrix; callers that
  // must notice a singular input use tryInverse.
  EXPECT_EQ(flat.inverse(), Matrix4x4{});
}

TEST(Matrix4x4, DeterminantAndTranspose) {
  // Upper triangular: the determinant is the product of the diagonal, 2 * 3 * 4 * 5.
  Matrix4x4 a;
  const float rows[4][4] = {{2, 7, -1, 3}, {0, 3, 5, 2}, {0, 0, 4, -6}, {0, 0, 0, 5}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a.at(r, c) = rows[r][c];
  EXPECT_NEAR(a.determinant(), 120.0f, 1e-3f);
  // Swapping two rows flips the sign.
  Matrix4x4 swapped = a;
  // Both rows are read from a, not from swapped, whose row 0 is overwritten by the first call.
  swapped.setRow(0, a.getRow(2));
  swapped.setRow(2, a.getRow(0));
  EXPECT_NEAR(swapped.determinant(), -120.0f, 1e-3f);
  Matrix4x4 t = a.transpose();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.at(r, c), a.at(c, r));
  EXPECT_NEAR(t.determinant(), 120.0f, 1e-3f);
  EXPECT_TRUE(near(a * a.inverse(), Matrix4x4::identity(), 1e-5f));
  // The swap leaves a 0 in the top-left corner, so an elimination that divides by the diagonal
  // without exchanging rows would break on this matrix.
  EXPECT_TRUE(near(swapped.inverse() * swapped, Matrix4x4::identity(), 1e-5f));
}

TEST(Matrix4x4, ProductAppliesTheRightOperandFirst) {
  // Rotations about different axes and an uneven scale make a and b non-commuting, so a product
  // with its operands reversed would fail the check.
  Matrix4x4 a = Matrix4x4::trs({1, 0, 0}, Quaternion::euler(0, 0, 90), {1, 1, 1});
  Matrix4x4 b = Matrix4x4::trs({0, 2, 0}, Quaternion::euler(30, 0, 0), {2, 1, 1});
  Vector4 v(1, 2, 3, 1);
  EXPECT_TRUE(near((a * b) * v, a * (b * v), 1e-5f));
  EXPECT_TRUE(near(Matrix4x4::identity() * a, a));
}

TEST(Matrix4x4, PerspectiveProjectsAKnownPoint) {
  // 90 degree vertical field of view, aspect 2, near 1, far 10.
  Matrix4x4 p = Matrix4x4::perspective(90.0f, 2.0f, 1.0f, 10.0f);
  // x' = 1 / 2 * 1, y' = 0.5, z' = -11/9 * -2 - 20/9 = 2/9, w' = 2.
  Vector4 clip = p * Vector4(1, 0.5f, -2, 1);
  // w' is the distance in front of the camera, -z = 2. multiplyPoint divides by it, which turns
  // 0.5 into 0.25 and 2/9 into 1/9 on the next line.
  EXPECT_TRUE(near(clip, {0.5f, 0.5f, 2.0f / 9.0f, 2.0f}));
  EXPECT_TRUE(near(p.multiplyPoint({1, 0.5f, -2}), {0.25f, 0.25f, 1.0f / 9.0f}));
  struct Case {
    Vector3 view, ndc;
  };
  // At distance 1 the 90 degree view is 1 high and 2 wide from its centre; at distance 10 it is
  // ten times that, hence the (-20, -10, -10) corner.
  const Case cases[] = {
      {{0, 0, -1}, {0, 0, -1}},    // near plane
      {{0, 0, -10}, {0, 0, 1}},    // far plane
      {{2, 1, -1}, {1, 1, -1}},    // top-right corner of the near plane
      {{-20, -10, -10}, {-1, -1, 1}},  // bottom-left corner of the far plane
  };
  for (const auto& c : cases) EXPECT_TRUE(near(p.multiplyPoint(c.view), c.ndc)) << c.view;
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoClipSpace) {
  Matrix4x4 o = Matrix4x4::ortho(-2, 2, -1, 1, 0.1f, 100);
  struct Case {
    Vector3 view, ndc;
  };
  // Depth is linear here, unlike the perspective case, so the midpoint (0.1 + 100) / 2 = 50.05
  // maps to 0. No size change with distance occurs: x = 1 in a half-width of 2 gives 0.5.
  const Case cases[] = {
      {{2, 1, -0.1f}, {1, 1, -1}}, {{-2, -1, -100}, {-1, -1, 1}}, {{0, 0, -50.05f}, {0, 0, 0}}, {{1, 0.5f, -0.1f}, {0.5f, 0.5f, -1}},
  };
  for (const auto& c : cases) EXPECT_TRUE(near(o.multiplyPoint(c.view), c.ndc, 1e-5f)) << c.view;
}

}  // namespace
}  // namespace quarn::rt
