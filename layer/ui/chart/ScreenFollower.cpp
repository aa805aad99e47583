#include "layer/ui/chart/ScreenFollower.h"

#include <cmath>

#include "layer/ui/chart/internal/InversePlacementCache.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void ScreenFollower::reset() { rect = owner().getComponent<rt::UiRect>(); }

bool ScreenFollower::resolve() {
    if (!targetCamera) targetCamera = rt::Camera::main();
    if (!canvas) canvas = rt::Canvas::findFor(owner());
    if (!targetCamera) {
        rt::Log::error("targetCamera is null");
        return false;
    }
    if (!canvas) {
        rt::Log::error("no canvas in parent");
        return false;
    }
    return true;
}

rt::Vector3 ScreenFollower::project(const rt::Vector3& world) const {
    return rt::RectUtility::worldToScreenPoint(targetCamera.get(), world);
}

void ScreenFollower::placeInCanvas(rt::UiRect& element, rt::Canvas& where, const rt::Vector3& world) const {
    const rt::Vector3 s = project(world);
    const rt::Vector2 screen(s.x, s.y);
    rt::Canvas& root = *where.rootCanvas();
    // An overlay canvas has no eye, whatever camera a script left on it.
    const bool overlay = root.renderMode() == rt::CanvasRenderMode::ScreenSpaceOverlay;
    const rt::Camera* eye = overlay ? nullptr : root.worldCamera();
    // The same cast as RectUtility::screenPointToLocalPointInRectangle, with the canvas's inverse placement
    // shared between followers. A camera canvas is put where its camera is now before it is read.
    root.refreshPlacement();
    rt::UiRect& canvasRect = where.uiRect();
    canvasRect.forceUpdate();
    rt::Vector2 local;  // stays (0, 0) when the ray misses the plane
    const detail::InversePlacementCache::Entry& c = detail::InversePlacementCache::of(where.owner());
    if (!c.invertible) {
        rt::RectUtility::screenPointToLocalPointInRectangle(canvasRect, screen, eye, local);
    } else {
        rt::Ray ray;
        if (eye) {
            ray = eye->screenPointToRay(screen);
        } else {
            ray.origin = rt::Vector3(screen.x, screen.y, 0.0f);
            ray.direction = rt::Vector3::forward();
        }
        const float denom = rt::Vector3::dot(ray.direction, c.normal);
        if (std::fabs(denom) >= 1e-6f) {
            const float t = rt::Vector3::dot(c.origin - ray.origin, c.normal) / denom;
            if (!eye || t >= 0.0f) local = c.toLocal.multiplyPoint3x4(ray.getPoint(t)).toVector2();
        }
    }
    element.owner().setLocalPosition(rt::Vector3(local.x + offset.x, local.y + offset.y, 0.0f));
}

void ScreenFollower::placeInWorld(rt::UiRect& element, const rt::Vector3& world) const {
    rt::SceneObject& o = element.owner();
    const rt::SceneObject* parent = o.parent();
    if (!parent) {
        o.setPosition(world);
        return;
    }
    // setPosition inverts the parent's placement on every call; the kept inverse gives the same local position
    // (and a parent that cannot be inverted gets the engine's own handling).
    const detail::InversePlacementCache::Entry& p = detail::InversePlacementCache::of(*parent);
    if (p.invertible) {
        o.setLocalPosition(p.toLocal.multiplyPoint3x4(world));
    } else {
        o.setPosition(world);
    }
}

}  // namespace quarn
