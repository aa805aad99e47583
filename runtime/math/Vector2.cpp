/*
 * Vector2 operations that need a square root or an arctangent, each testing for degenerate lengths
 * before dividing; signedAngle() only adds a sign to angle().
 */
#include "runtime/math/Vector2.h"

namespace quarn::rt {

Vector2 Vector2::normalized() const {
  float mag = magnitude();
  if (mag > 1e-5f) return *this / mag;
  return zero();
}

Vector2 Vector2::moveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  Vector2 diff = target - current;
  float sqrDist = diff.sqrMagnitude();
  // Returning target itself makes arrival exact, so callers can test it with ==. A negative delta
  // skips the distance test and moves current away from target.
  if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  float dist = std::sqrt(sqrDist);
  return current + diff / dist * maxDistanceDelta;
}

float Vector2::angle(Vector2 from, Vector2 to) {
  // atan2 of cross and dot stays accurate for tiny and near-opposite angles, where acos of the cosine does not.
  double fx = from.x, fy = from.y, tx = to.x, ty = to.y;
  double denom = std::sqrt((fx * fx + fy * fy) * (tx * tx + ty * ty));
  if (denom < 1e-15) return 0.0f;
  double crossZ = fx * ty - fy * tx;
  double d = fx * tx + fy * ty;
  return float(std::atan2(std::fabs(crossZ), d) * (180.0 / 3.14159265358979323846));
}

float Vector2::signedAngle(Vector2 from, Vector2 to) {
  float crossZ = from.x * to.y - from.y * to.x;
  return angle(from, to) * sign(crossZ);
}

Vector2 Vector2::clampMagnitude(Vector2 v, float maxLength) {
  float sqr = v.sqrMagnitude();
  // Comparing squares saves a root for short vectors, and a zero vector never reaches the
  // division.
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}

}  // namespace quarn::rt
