#pragma once
// An affine transform kept as its top three rows: a 3x3 linear part and a translation, the bottom row being
// (0, 0, 0, 1) by construction. Storage is column-major like Matrix4x4: element (row r, column c) is m[c * 3 + r],
// the translation is m[9..11]. Three quarters of a Matrix4x4's size, for transforms cached per object.

#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

struct Matrix3x4 {
  // All zeros by default.
  float m[12] = {};

  float at(int row, int col) const { return m[col * 3 + row]; }

  // The top three rows of `affine` (its bottom row is taken to be 0, 0, 0, 1 and not read).
  static Matrix3x4 fromAffine(const Matrix4x4& affine);
  // The inverse of the affine transform `affine`, worked in double as Matrix4x4::tryInverse is; false (and `out`
  // untouched) when its linear part is singular or not finite.
  static bool tryAffineInverse(const Matrix4x4& affine, Matrix3x4& out);

  // The full matrix, bottom row 0, 0, 0, 1.
  Matrix4x4 toMatrix4x4() const;

  Vector3 multiplyPoint(Vector3 p) const {
    return {m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9], m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10],
            m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11]};
  }
  Vector3 multiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
            m[2] * v.x + m[5] * v.y + m[8] * v.z};
  }
};

}  // namespace quarn::rt
