#include "runtime/ui/RectUtility.h"

#include <cmath>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

bool RectUtility::screenPointToWorldPointInRectangle(const UiRect& rect, Vector2 screen, const Camera* cam,
                                                     Vector3& out) {
    out = Vector3::zero();
    const SceneObject* o = rect.sceneObject();
    if (!o) return false;
    // A camera canvas follows its camera: place it for where the camera is now, not where it was last frame.
    if (Canvas* c = Canvas::findFor(*o)) c->rootCanvas()->refreshPlacement();
    rect.forceUpdate();
    Ray ray;
    if (cam) {
        ray = cam->screenPointToRay(screen);
    } else {
        ray.origin = Vector3(screen.x, screen.y, 0.0f);
        ray.direction = Vector3::forward();
    }
    Vector3 normal = o->rotation() * Vector3::back();
    Vector3 point = o->position();
    float denom = Vector3::dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-6f) return false;  // both unit vectors: the ray runs along the plane
    float t = Vector3::dot(point - ray.origin, normal) / denom;
    // An overlay has no eye: the line through the screen point counts in both directions.
    if (cam && t < 0.0f) return false;
    out = ray.getPoint(t);
    return true;
}

bool RectUtility::screenPointToLocalPointInRectangle(const UiRect& rect, Vector2 screen, const Camera* cam,
                                                     Vector2& out) {
    out = Vector2::zero();
    Vector3 world;
    if (!screenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
    const SceneObject& o = *rect.sceneObject();
    Matrix4x4 toLocal;
    if (o.localToWorldMatrix().tryInverse(toLocal)) {
        out = toLocal.multiplyPoint3x4(world).toVector2();
        return true;
    }
    // Singular placement. Flat on z still has a plane to hit; scaled to nothing on x or y has no inside (the
    // zero inverse would map every point onto the pivot and report a hit anywhere).
    Vector3 scale = o.lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    Vector3 d = Quaternion::inverse(o.rotation()) * (world - o.position());
    out = Vector2(d.x / scale.x, d.y / scale.y);
    return true;
}

bool RectUtility::rectangleContainsScreenPoint(const UiRect& rect, Vector2 screen, const Camera* cam) {
    Vector2 local;
    if (!screenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
    return rect.rect().contains(local);
}

Vector3 RectUtility::worldToScreenPoint(const Camera* cam, const Vector3& world) {
    if (!cam) return Vector3(world.x, world.y, 0.0f);
    return cam->worldToScreenPoint(world);
}

}  // namespace quarn::rt
