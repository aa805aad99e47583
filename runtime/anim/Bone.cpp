/*
 * Composes a bone's rotation and scale into a 2x2 matrix and, for a child, multiplies it by the
 * parent's stored matrix.
 */
#include "runtime/anim/Bone.h"

#include <cmath>

#include "runtime/math/MathUtil.h"

namespace quarn::rt {

void Bone::updateWorldTransform() {
    const float r = rotation * kDeg2Rad;
    const float cs = std::cos(r);
    const float sn = std::sin(r);
    // Rotation 90 with scaleX 2 and scaleY 1 sends the x axis to (0, 2) and the y axis to (-1, 0).
    const float la = cs * scaleX, lb = -sn * scaleY;
    const float lc = sn * scaleX, ld = cs * scaleY;
    if (!parent_) {
        a_ = la, b_ = lb, c_ = lc, d_ = ld;
        worldX_ = x, worldY_ = y;
        return;
    }
    const Bone& p = *parent_;
    worldX_ = p.a_ * x + p.b_ * y + p.worldX_;
    worldY_ = p.c_ * x + p.d_ * y + p.worldY_;
    a_ = p.a_ * la + p.b_ * lc;
    b_ = p.a_ * lb + p.b_ * ld;
    c_ = p.c_ * la + p.d_ * lc;
    d_ = p.c_ * lb + p.d_ * ld;
}

}  // namespace quarn::rt
