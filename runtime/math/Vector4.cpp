/*
 * Scales a vector to unit length using all four components, w included.
 */
#include "runtime/math/Vector4.h"

namespace quarn::rt {

Vector4 Vector4::normalized() const {
  float mag = magnitude();
  if (mag > 1e-5f) return *this / mag;
  return zero();
}

}  // namespace quarn::rt
