/*
 * Turns colliders into world-space shapes and tests two such shapes for overlap. The base
 * worldShape places the centre; the box and circle versions start from its result, add their own
 * extents, and compute the bounds last because those derive from the extents. The overlap test
 * reads only Shape values, so it needs no scene object. Enabling a collider adds it to
 * Physics2DService and disabling removes it.
 */
#include "runtime/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/physics2d/Physics2DService.h"

namespace quarn::rt {

namespace {
// Adds up how far both half extents reach along each world axis. Half extents (2, 1) turned by 90
// degrees have axes (0, 1) and (-1, 0), so ex = 1 and ey = 2.
Rect boxBounds(const Collider2D::Shape& s) {
    float ex = std::fabs(s.axisX.x) * s.halfExtents.x + std::fabs(s.axisY.x) * s.halfExtents.y;
    float ey = std::fabs(s.axisX.y) * s.halfExtents.x + std::fabs(s.axisY.y) * s.halfExtents.y;
    return Rect::minMaxRect(s.center.x - ex, s.center.y - ey, s.center.x + ex, s.center.y + ey);
}

// Separating-axis test of two boxes along one axis.
bool separatedOn(const Vector2& axis, const Collider2D::Shape& a, const Collider2D::Shape& b) {
    // Half the length of the box's shadow on the axis.
    auto radius = [&](const Collider2D::Shape& s) {
        return std::fabs(Vector2::dot(s.axisX, axis)) * s.halfExtents.x +
               std::fabs(Vector2::dot(s.axisY, axis)) * s.halfExtents.y;
    };
    float distance = std::fabs(Vector2::dot(b.center - a.center, axis));
    // Strictly greater, so boxes that just touch count as overlapping.
    return distance > radius(a) + radius(b);
}

// Clamps the circle's centre in the box's own frame to find the nearest box point. With half
// extents (1, 1) and a circle of radius 2 at (3, 0) from the box, the nearest point is (1, 0) and
// 4 <= 4 is a hit. A centre inside the box is its own nearest point, at distance 0.
bool boxCircle(const Collider2D::Shape& box, const Collider2D::Shape& circle) {
    Vector2 d = circle.center - box.center;
    float lx = std::clamp(Vector2::dot(d, box.axisX), -box.halfExtents.x, box.halfExtents.x);
    float ly = std::clamp(Vector2::dot(d, box.axisY), -box.halfExtents.y, box.halfExtents.y);
    Vector2 closest = box.center + box.axisX * lx + box.axisY * ly;
    return (circle.center - closest).sqrMagnitude() <= circle.radius * circle.radius;
}
}  // namespace

Collider2D::Shape Collider2D::worldShape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    if (SceneObject* o = sceneObject()) {
        Vector3 p = o->transformPoint(Vector3(offset_.x, offset_.y, 0));
        s.center = Vector2(p.x, p.y);
    }
    // Empty bounds at the centre; the box and circle versions replace them.
    s.bounds = Rect(s.center.x, s.center.y, 0, 0);
    return s;
}

bool Collider2D::overlaps(const Shape& a, const Shape& b) noexcept {
    using K = Shape::Kind;
    if (a.kind == K::Circle && b.kind == K::Circle) {
        float r = a.radius + b.radius;
        return (a.center - b.center).sqrMagnitude() <= r * r;
    }
    if (a.kind == K::Box && b.kind == K::Circle) return boxCircle(a, b);
    if (a.kind == K::Circle && b.kind == K::Box) return boxCircle(b, a);
    // Two boxes are apart exactly when an edge direction of one of them separates them, so four
    // axes are enough.
    return !(separatedOn(a.axisX, a, b) || separatedOn(a.axisY, a, b) || separatedOn(b.axisX, a, b) ||
             separatedOn(b.axisY, a, b));
}

void Collider2D::onEnable() { Engine::current().service<Physics2DService>().add(*this); }

void Collider2D::onDisable() {
    if (auto* physics = Engine::current().tryService<Physics2DService>()) physics->remove(*this);
}

Collider2D::Shape BoxCollider2D::worldShape() const {
    Shape s = Collider2D::worldShape();
    if (SceneObject* o = sceneObject()) {
        // Box axes follow the object's rotation about z; lengths follow its world scale.
        Vector3 ax = o->transformDirection(Vector3(1, 0, 0));
        Vector3 ay = o->transformDirection(Vector3(0, 1, 0));
        Vector3 scale = o->lossyScale();
        // Dropping z can shorten the axis of a tilted object, and the overlap tests measure along
        // unit axes.
        s.axisX = Vector2(ax.x, ax.y).normalized();
        s.axisY = Vector2(ay.x, ay.y).normalized();
        // Absolute values keep mirrored objects valid: size 2 at scale -3 gives 3. A negative half
        // extent would reverse the clamp range in boxCircle.
        s.halfExtents = Vector2(std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f);
    }
    s.bounds = boxBounds(s);
    return s;
}

Collider2D::Shape CircleCollider2D::worldShape() const {
    Shape s = Collider2D::worldShape();
    s.kind = Shape::Kind::Circle;
    if (SceneObject* o = sceneObject()) {
        Vector3 scale = o->lossyScale();
        // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5 at
        // scale (2, -3) becomes 1.5.
        s.radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
    }
    s.bounds = Rect::minMaxRect(s.center.x - s.radius, s.center.y - s.radius, s.center.x + s.radius,
                                s.center.y + s.radius);
    return s;
}

}  // namespace quarn::rt
