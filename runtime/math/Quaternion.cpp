/*
 * Converts rotations between quaternions and Euler angles, axis and angle, basis vectors and
 * directions, and blends or measures them. Most results pass through normalize() last, so rounding
 * does not build up and degenerate input falls back to identity. lookRotation() feeds fromBasis(),
 * or fromToRotation() when up gives no usable side axis, and rotateTowards() turns an angle() into
 * a slerp fraction.
 */
#include "runtime/math/Quaternion.h"

namespace quarn::rt {

namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

Quaternion add(Quaternion a, Quaternion b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Quaternion mul(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

// Degrees wrapped into [0, 360); a value that rounds up to 360 reads as 0.
float wrapDegrees(double deg) {
  // fmod keeps the sign of its first argument, so -90 stays -90 here and becomes 270 on the next
  // line.
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  float f = float(r);
  return f >= 360.0f ? 0.0f : f;
}

// A unit vector perpendicular to the unit vector v, chosen deterministically.
Vector3 anyPerpendicular(Vector3 v) {
  // With |v.x| below 0.9 the cross product with right has length above 0.43. Otherwise v is far
  // enough from up for that axis to serve, so the normalised vector is never near zero.
  return (std::fabs(v.x) < 0.9f ? Vector3::cross(v, Vector3::right()) : Vector3::cross(v, Vector3::up())).normalized();
}

}  // namespace

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
  double hx = xDeg * 0.5 * kDegToRadD, hy = yDeg * 0.5 * kDegToRadD, hz = zDeg * 0.5 * kDegToRadD;
  Quaternion qx(float(std::sin(hx)), 0.0f, 0.0f, float(std::cos(hx)));
  Quaternion qy(0.0f, float(std::sin(hy)), 0.0f, float(std::cos(hy)));
  Quaternion qz(0.0f, 0.0f, float(std::sin(hz)), float(std::cos(hz)));
  // The rightmost factor acts on a vector first. eulerAngles() reads matrix entries that assume
  // this same order, so the two must change together.
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (n < 1e-12) return Vector3::zero();
  double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
  // Entries of the rotation matrix R = Ry * Rx * Rz that carry the angles.
  double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  double m02 = 2.0 * (qx * qz + qw * qy);
  double m10 = 2.0 * (qx * qy + qw * qz);
  double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  double m12 = 2.0 * (qy * qz - qw * qx);
  double m20 = 2.0 * (qx * qz - qw * qy);
  double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  double sinX = -m12;
  // Taking the non-negative root limits ex to -90..90 before wrapping, so euler(100, 0, 0) reads
  // back as (80, 180, 180), the same rotation.
  double cosX = std::sqrt(m10 * m10 + m11 * m11);
  double ex, ey, ez;
  if (cosX > 1e-5) {
    ex = std::atan2(sinX, cosX);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: y and z turn about the same axis; fold the whole turn into y.
    ex = sinX > 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
    // Here m02, m22, m10 and m11 vanish, but with z taken as 0, m00 is cos y and -m20 is sin y.
    // For example, euler(90, 30, 10) reads back as (90, 20, 0).
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  }
  return {wrapDegrees(ex * kRadToDegD), wrapDegrees(ey * kRadToDegD), wrapDegrees(ez * kRadToDegD)};
}

Quaternion Quaternion::angleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  double half = deg * 0.5 * kDegToRadD;
  float s = float(std::sin(half));
  return {n.x * s, n.y * s, n.z * s, float(std::cos(half))};
}

void Quaternion::toAngleAxis(float& deg, Vector3& axis) const {
  Quaternion q = normalized();
  // Rounding can push w just past 1, where acos would give NaN. The sign of w is kept, so w = -0.5
  // reports 240 degrees.
  double c = std::clamp(double(q.w), -1.0, 1.0);
  deg = float(2.0 * std::acos(c) * kRadToDegD);
  double s = std::sqrt(std::max(0.0, 1.0 - c * c));
  if (s < 1e-6) {
    axis = Vector3::right();
  } else {
    axis = Vector3(float(q.x / s), float(q.y / s), float(q.z / s));
  }
}

float Quaternion::angle(Quaternion a, Quaternion b) {
  // The rotation from a to b is conj(a) * b; atan2 of its vector length and |w| is accurate for small angles.
  Quaternion r = normalize(a).conjugate() * normalize(b);
  double v = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
  // Using |w| makes q and -q count as one rotation, which caps the result at 180.
  return float(2.0 * std::atan2(v, std::fabs(double(r.w))) * kRadToDegD);
}

Quaternion Quaternion::inverse(Quaternion q) {
  float n = dot(q, q);
  if (n < 1e-30f) return identity();
  // Dividing by the squared length makes this a true inverse for non-unit input too: (0, 0, 0, 2)
  // gives w = 0.5.
  return mul(q.conjugate(), 1.0f / n);
}

Quaternion Quaternion::normalize(Quaternion q) {
  float mag = std::sqrt(dot(q, q));
  if (mag < 1e-6f) return identity();
  return mul(q, 1.0f / mag);
}

Quaternion Quaternion::lerpUnclamped(Quaternion a, Quaternion b, float t) {
  // b and -b are the same rotation, but a negative dot means -b lies nearer to a, so blending
  // toward it takes the shorter way.
  if (dot(a, b) < 0.0f) b = mul(b, -1.0f);
  return normalize(add(mul(a, 1.0f - t), mul(b, t)));
}

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
  a = normalize(a);
  b = normalize(b);
  float c = dot(a, b);
  if (c < 0.0f) {
    b = mul(b, -1.0f);
    c = -c;
  }
  if (c > 0.9995f) return normalize(add(mul(a, 1.0f - t), mul(b, t)));  // sin(theta) too small to divide by
  double theta = std::acos(double(c));
  double s = std::sin(theta);
  // The weights are 1 and 0 at t = 0 and swap at t = 1. In between they keep the angular speed
  // constant.
  float wa = float(std::sin((1.0 - t) * theta) / s);
  float wb = float(std::sin(t * theta) / s);
  return normalize(add(mul(a, wa), mul(b, wb)));
}

Quaternion Quaternion::fromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m10 = r.y, m20 = r.z;
  float m01 = u.x, m11 = u.y, m21 = u.z;
  float m02 = f.x, m12 = f.y, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component that is at least 0.5 for an orthonormal basis,
  // which avoids dividing by nearly zero. A half turn about y has diagonal (-1, 1, -1), so the m11
  // branch runs with s = 4 and y = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return normalize(q);
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::cross(up, f);
  // This also catches a zero up, since the cross product is then zero.
  if (r.sqrMagnitude() < 1e-12f) return fromToRotation(Vector3::forward(), f);
  r = r.normalized();
  return fromBasis(r, Vector3::cross(f, r), f);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = from.normalized();
  Vector3 t = to.normalized();
  if (f == Vector3::zero() || t == Vector3::zero()) return identity();
  float d = Vector3::dot(f, t);
  if (d >= 1.0f - 1e-6f) return identity();
  // For opposite directions both the cross product and 1 + d vanish, so the general formula below
  // has no axis to work with. A w of 0 is a half turn.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = anyPerpendicular(f);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  Vector3 c = Vector3::cross(f, t);
  // The cross product has length sin(theta), and sin(theta) / (1 + cos(theta)) is tan(theta / 2),
  // so normalising gives the half-angle form without trigonometry. At 90 degrees both parts are 1
  // and become 0.7071.
  return normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float total = angle(from, to);
  // Avoids 0 / 0 below. Otherwise, 30 degrees of a 90 degree gap gives t = 1/3.
  if (total == 0.0f) return to;
  return slerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / total));
}

}  // namespace quarn::rt
