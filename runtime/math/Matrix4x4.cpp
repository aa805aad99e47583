/*
 * Builds column-major 4x4 transforms and combines, inverts and applies them to points. Element
 * (row r, column c) is m[c * 4 + r], so a translation sits in m[12..14], and products act on
 * column vectors. The builders fill only the non-zero elements and rely on a default-constructed
 * matrix being all zeros. Determinant and inverse share one cofactor routine in double, and
 * results narrow to float only at the end.
 */
#include "runtime/math/Matrix4x4.h"

namespace quarn::rt {

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 r;
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::translate(Vector3 offset) {
  Matrix4x4 r = identity();
  r.m[12] = offset.x;
  r.m[13] = offset.y;
  r.m[14] = offset.z;
  return r;
}

// Expects a unit quaternion: nothing is normalised here, and another length would skew the result.
// For a quarter turn about z, zz and wz are both 0.5, so column 0 becomes (0, 1, 0) and x turns
// into y.
Matrix4x4 Matrix4x4::rotate(Quaternion q) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  r.at(0, 0) = 1.0f - 2.0f * (yy + zz);
  r.at(0, 1) = 2.0f * (xy - wz);
  r.at(0, 2) = 2.0f * (xz + wy);
  r.at(1, 0) = 2.0f * (xy + wz);
  r.at(1, 1) = 1.0f - 2.0f * (xx + zz);
  r.at(1, 2) = 2.0f * (yz - wx);
  r.at(2, 0) = 2.0f * (xz - wy);
  r.at(2, 1) = 2.0f * (yz + wx);
  r.at(2, 2) = 1.0f - 2.0f * (xx + yy);
  r.at(3, 3) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::scale(Vector3 factors) {
  Matrix4x4 r;
  r.m[0] = factors.x;
  r.m[5] = factors.y;
  r.m[10] = factors.z;
  r.m[15] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::trs(Vector3 pos, Quaternion rot, Vector3 s) {
  Matrix4x4 r = rotate(rot);
  for (int row = 0; row < 3; ++row) {
    // Scaling the columns equals multiplying by a scale matrix on the right, so a point is scaled
    // first, then rotated, then moved.
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.m[12] = pos.x;
  r.m[13] = pos.y;
  r.m[14] = pos.z;
  return r;
}

// The view looks down -z, and depth maps to -1..1 after the divide by w. With zNear 1 and zFar 3,
// the depth row is (-2, -3): z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. A zero aspect
// or equal planes divide by zero.
Matrix4x4 Matrix4x4::perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  float depth = zNear - zFar;
  Matrix4x4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (zFar + zNear) / depth;
  r.at(2, 3) = 2.0f * zFar * zNear / depth;
  r.at(3, 2) = -1.0f;
  return r;
}

// Maps the box to -1..1 on each axis, with no perspective since w stays 1. For left 0 and right
// 800, x is scaled by 0.0025 and shifted by -1, so 800 lands on 1. Opposite bounds must differ.
Matrix4x4 Matrix4x4::ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = identity();
  r.at(0, 0) = 2.0f / (right - left);
  r.at(1, 1) = 2.0f / (top - bottom);
  r.at(2, 2) = -2.0f / (zFar - zNear);
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

// The product applies b first, then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
      r.m[col * 4 + row] = sum;
    }
  }
  return r;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r.at(col, row) = at(row, col);
  return r;
}

namespace {
// Cofactor expansion shared by determinant() and inverse(); works in double so near-singular transforms
// (tiny scales) keep their precision. inv receives the adjugate (transposed cofactors), column-major.
double adjugate(const float* f, double* inv) {
  double a[16];
  // Widening must come before the products: a uniform scale of 1e-16 has determinant 1e-48, which
  // float would flush to zero.
  for (int i = 0; i < 16; ++i) a[i] = f[i];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Row 0 of the adjugate times column 0 of the source gives the determinant, reusing cofactors
  // already worked out.
  return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}
}  // namespace

float Matrix4x4::determinant() const {
  double inv[16];
  return float(adjugate(m, inv));
}

bool Matrix4x4::tryInverse(Matrix4x4& out) const {
  double inv[16];
  double det = adjugate(m, inv);
  // Tests the double, since determinant() can narrow a tiny non-zero value to 0. Failure leaves
  // out untouched.
  if (det == 0.0 || !std::isfinite(det)) return false;
  double scale = 1.0 / det;
  for (int i = 0; i < 16; ++i) out.m[i] = float(inv[i] * scale);
  return true;
}

// A singular matrix yields all zeros, so callers that must detect failure need tryInverse.
Matrix4x4 Matrix4x4::inverse() const {
  Matrix4x4 r;
  if (!tryInverse(r)) return Matrix4x4{};
  return r;
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
  Vector4 v = *this * Vector4(p, 1.0f);
  // A projection can give w = 0, as for a point in the camera plane; x, y and z then come back
  // undivided.
  if (v.w == 0.0f) return v.toVector3();
  float invW = 1.0f / v.w;
  return {v.x * invW, v.y * invW, v.z * invW};
}

}  // namespace quarn::rt
