#pragma once
// A 4x4 float matrix for transforms and projections. Storage is column-major: element (row r, column c)
// is m[c * 4 + r], and vectors are columns multiplied on the right (M * v).

#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector4.h"

namespace quarn::rt {

struct Matrix4x4 {
  // All zeros by default; use identity() for the neutral transform.
  float m[16] = {};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Vector4 getColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
  Vector4 getRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
  void setColumn(int col, Vector4 v) { m[col * 4] = v.x; m[col * 4 + 1] = v.y; m[col * 4 + 2] = v.z; m[col * 4 + 3] = v.w; }
  void setRow(int row, Vector4 v) { m[row] = v.x; m[4 + row] = v.y; m[8 + row] = v.z; m[12 + row] = v.w; }
  // The translation part (last column).
  Vector3 getPosition() const { return {m[12], m[13], m[14]}; }

  static Matrix4x4 identity();
  static Matrix4x4 translate(Vector3 offset);
  // The rotation matrix of q (q assumed unit length).
  static Matrix4x4 rotate(Quaternion q);
  static Matrix4x4 scale(Vector3 factors);
  // translate(pos) * rotate(rot) * scale(s): scales, then rotates, then moves.
  static Matrix4x4 trs(Vector3 pos, Quaternion rot, Vector3 s);
  // Clip-space projection for a camera looking down -z in view space; depth maps zNear..zFar to -1..1.
  static Matrix4x4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
  // Orthographic projection with the same clip conventions as perspective().
  static Matrix4x4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  Matrix4x4 transpose() const;
  float determinant() const;
  // General inverse; a singular matrix (determinant 0) gives all zeros. Use tryInverse to tell the cases apart.
  Matrix4x4 inverse() const;
  bool tryInverse(Matrix4x4& out) const;
  bool isIdentity() const { return *this == identity(); }

  // Full transform with the divide by w (for projections); w = 0 leaves the result undivided.
  Vector3 multiplyPoint(Vector3 p) const;
  // Affine transform: ignores the bottom row, no divide.
  Vector3 multiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Direction transform: the upper 3x3 only, no translation.
  Vector3 multiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
  }
  // Exact comparison.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
      if (a.m[i] != b.m[i]) return false;
    return true;
  }
  friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
};

}  // namespace quarn::rt
