#include "runtime/math/Vector3.h"

namespace quarn::rt {

Vector3 Vector3::normalized() const {
  float mag = magnitude();
  if (mag > 1e-5f) return *this / mag;
  return zero();
}

Vector3 Vector3::slerpUnclamped(Vector3 a, Vector3 b, float t) {
  float lenA = a.magnitude();
  float lenB = b.magnitude();
  if (lenA < 1e-5f || lenB < 1e-5f) return lerpUnclamped(a, b, t);
  Vector3 dirA = a / lenA;
  Vector3 dirB = b / lenB;
  float cosTheta = clamp(dot(dirA, dirB), -1.0f, 1.0f);
  if (cosTheta > 1.0f - 1e-6f) return lerpUnclamped(a, b, t);

  // Unit vector in the plane of the turn, perpendicular to dirA, on dirB's side; its length before
  // normalising is sin(theta), which with cosTheta gives an accurate angle.
  Vector3 perp = dirB - dirA * cosTheta;
  float sinTheta = perp.magnitude();
  float theta;
  if (sinTheta < 1e-4f) {
    // Opposite directions (same direction was handled above): any perpendicular is equally short, so pick
    // one deterministically.
    perp = (std::fabs(dirA.x) < 0.9f ? cross(dirA, right()) : cross(dirA, up())).normalized();
    theta = kPi;
  } else {
    perp = perp / sinTheta;
    theta = std::atan2(sinTheta, cosTheta);
  }
  float turned = theta * t;
  Vector3 dir = dirA * std::cos(turned) + perp * std::sin(turned);
  return dir * quarn::rt::lerpUnclamped(lenA, lenB, t);
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 diff = target - current;
  float sqrDist = diff.sqrMagnitude();
  if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  float dist = std::sqrt(sqrDist);
  return current + diff / dist * maxDistanceDelta;
}

Vector3 Vector3::project(Vector3 v, Vector3 onNormal) {
  float sqr = onNormal.sqrMagnitude();
  if (sqr < 1e-15f) return zero();
  return onNormal * (dot(v, onNormal) / sqr);
}

float Vector3::angle(Vector3 from, Vector3 to) {
  // atan2 of |cross| and dot stays accurate for tiny and near-opposite angles, where acos of the cosine does not.
  double fx = from.x, fy = from.y, fz = from.z, tx = to.x, ty = to.y, tz = to.z;
  double denom = std::sqrt((fx * fx + fy * fy + fz * fz) * (tx * tx + ty * ty + tz * tz));
  if (denom < 1e-15) return 0.0f;
  double cx = fy * tz - fz * ty, cy = fz * tx - fx * tz, cz = fx * ty - fy * tx;
  double crossLen = std::sqrt(cx * cx + cy * cy + cz * cz);
  double d = fx * tx + fy * ty + fz * tz;
  return float(std::atan2(crossLen, d) * (180.0 / 3.14159265358979323846));
}

float Vector3::signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  return angle(from, to) * sign(dot(axis, cross(from, to)));
}

Vector3 Vector3::clampMagnitude(Vector3 v, float maxLength) {
  float sqr = v.sqrMagnitude();
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

}  // namespace quarn::rt
