#pragma once
#include "runtime/core/Component.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

// A 2D collision shape on a scene object, placed by the object's world position, rotation about z and scale.
// Trigger colliders report overlaps (enter, stay once per physics step, exit) to the components of both objects;
// they do not push anything apart.
class Collider2D : public Component {
    QUARN_OBJECT(Collider2D, Component)
public:
    bool isTrigger() const noexcept { return isTrigger_; }
    void setTrigger(bool trigger) { isTrigger_ = trigger; }
    const Vector2& offset() const noexcept { return offset_; }
    void setOffset(const Vector2& offset) { offset_ = offset; }

    // World-space shape, recomputed from the object's placement.
    struct Shape {
        enum class Kind { Box, Circle } kind = Kind::Box;
        Vector2 center;
        Vector2 axisX{1, 0}, axisY{0, 1};  // box axes (unit)
        Vector2 halfExtents;               // box half size along its axes
        float radius = 0;                  // circle
        Rect bounds;                       // axis-aligned bounds
    };
    virtual Shape worldShape() const;
    static bool overlaps(const Shape& a, const Shape& b) noexcept;

    void onEnable() override;
    void onDisable() override;

protected:
    bool isTrigger_ = false;
    Vector2 offset_{0, 0};
};

class BoxCollider2D final : public Collider2D {
    QUARN_OBJECT(BoxCollider2D, Collider2D)
public:
    const Vector2& size() const noexcept { return size_; }
    void setSize(const Vector2& size) { size_ = size; }
    Shape worldShape() const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
    QUARN_OBJECT(CircleCollider2D, Collider2D)
public:
    float radius() const noexcept { return radius_; }
    void setRadius(float radius) { radius_ = radius < 0 ? 0 : radius; }
    Shape worldShape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace quarn::rt
