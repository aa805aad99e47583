#include "runtime/math/Matrix3x4.h"

#include <cmath>

namespace quarn::rt {

Matrix3x4 Matrix3x4::fromAffine(const Matrix4x4& affine) {
  Matrix3x4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 3; ++row) r.m[col * 3 + row] = affine.m[col * 4 + row];
  return r;
}

bool Matrix3x4::tryAffineInverse(const Matrix4x4& affine, Matrix3x4& out) {
  // inverse(L | t) = (L^-1 | -L^-1 t); L^-1 from its cofactors. Double keeps tiny scales as precise as the
  // general 4x4 inverse does.
  const float* f = affine.m;
  const double a00 = f[0], a10 = f[1], a20 = f[2];
  const double a01 = f[4], a11 = f[5], a21 = f[6];
  const double a02 = f[8], a12 = f[9], a22 = f[10];
  const double c00 = a11 * a22 - a12 * a21, c01 = a12 * a20 - a10 * a22, c02 = a10 * a21 - a11 * a20;
  const double det = a00 * c00 + a01 * c01 + a02 * c02;
  if (det == 0.0 || !std::isfinite(det)) return false;
  const double s = 1.0 / det;
  // Rows of the inverse: row i is the i-th column of the cofactors, scaled.
  const double i00 = c00 * s, i01 = (a02 * a21 - a01 * a22) * s, i02 = (a01 * a12 - a02 * a11) * s;
  const double i10 = c01 * s, i11 = (a00 * a22 - a02 * a20) * s, i12 = (a02 * a10 - a00 * a12) * s;
  const double i20 = c02 * s, i21 = (a01 * a20 - a00 * a21) * s, i22 = (a00 * a11 - a01 * a10) * s;
  const double tx = f[12], ty = f[13], tz = f[14];
  const double r[12] = {i00, i10, i20, i01, i11, i21, i02, i12, i22,
                        -(i00 * tx + i01 * ty + i02 * tz), -(i10 * tx + i11 * ty + i12 * tz),
                        -(i20 * tx + i21 * ty + i22 * tz)};
  for (int i = 0; i < 12; ++i) out.m[i] = float(r[i]);
  return true;
}

Matrix4x4 Matrix3x4::toMatrix4x4() const {
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 3; ++row) r.m[col * 4 + row] = m[col * 3 + row];
  r.m[15] = 1.0f;
  return r;
}

}  // namespace quarn::rt
