#pragma once
// A bone of a skeleton: a 2D placement (position, rotation in degrees counter-clockwise, scale) relative to its
// parent bone, or to the skeleton's origin for a root bone, and the world placement worked out from the chain.
// "World" is the skeleton's own space: the space of the object that shows the skeleton.

#include <string>

#include "runtime/math/Vector2.h"

namespace quarn::rt {

class Bone {
public:
    Bone(std::string name, Bone* parent) : name_(std::move(name)), parent_(parent) {}

    const std::string& name() const noexcept { return name_; }
    Bone* parent() const noexcept { return parent_; }

    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // Recomputes the world placement from the local one and the parent's world placement (parents first).
    void updateWorldTransform();
    // A point in the bone's own space, in skeleton space.
    Vector2 localToWorld(Vector2 local) const noexcept {
        return {a_ * local.x + b_ * local.y + worldX_, c_ * local.x + d_ * local.y + worldY_};
    }
    float worldX() const noexcept { return worldX_; }
    float worldY() const noexcept { return worldY_; }

private:
    std::string name_;
    Bone* parent_;
    // World matrix [a b; c d] and translation.
    float a_ = 1.0f, b_ = 0.0f, c_ = 0.0f, d_ = 1.0f;
    float worldX_ = 0.0f, worldY_ = 0.0f;
};

}  // namespace quarn::rt
