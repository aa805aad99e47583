#pragma once
// A half-line from an origin along a direction (a unit vector when made by a camera).

#include "runtime/math/Vector3.h"

namespace quarn::rt {

struct Ray {
    Vector3 origin;
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace quarn::rt
