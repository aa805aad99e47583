#include "layer/ui/chart/ScreenFollower.h"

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
    // An overlay canvas has no eye, whatever camera a script left on it.
    const rt::Camera* eye =
        where.renderMode() == rt::CanvasRenderMode::ScreenSpaceOverlay ? nullptr : where.worldCamera();
    rt::Vector2 local;  // stays (0, 0) when the ray misses the plane
    rt::RectUtility::screenPointToLocalPointInRectangle(where.uiRect(), rt::Vector2(s.x, s.y), eye, local);
    element.owner().setLocalPosition(rt::Vector3(local.x + offset.x, local.y + offset.y, 0.0f));
}

}  // namespace quarn
