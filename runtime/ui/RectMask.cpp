/*
 * Reduces each mask's rect to an upright rectangle in root canvas units and intersects those
 * rectangles up the parent chain to get an object's clip. Hit tests take another path: they test
 * the screen point against the mask's own rect, not against that rectangle. Enabling and disabling
 * update the UI service's list of masks and queue the subtree.
 */
#include "runtime/ui/RectMask.h"

#include <algorithm>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

UiRect* RectMask::uiRect() const {
    SceneObject* o = sceneObject();
    return o ? o->getComponent<UiRect>() : nullptr;
}

bool RectMask::isRaycastLocationValid(Vector2 screen, const Camera* eventCamera) const {
    UiRect* r = uiRect();
    if (!r) return true;
    return RectUtility::rectangleContainsScreenPoint(*r, screen, eventCamera);
}

Rect RectMask::canvasRect() const {
    UiRect* r = uiRect();
    if (!r) return Rect{};
    Vector3 corners[4];
    r->getWorldCorners(corners);
    const Canvas* c = Canvas::findFor(owner());
    const SceneObject* space = c ? c->rootCanvas()->sceneObject() : nullptr;
    // The bounds start inside out, so the first corner replaces both. A turned mask yields the box
    // around its corners: 100 by 100 turned by 45 degrees gives about 141 by 141.
    Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    for (const Vector3& w : corners) {
        Vector2 p = space ? space->inverseTransformPoint(w).toVector2() : w.toVector2();
        lo = Vector2::min(lo, p);
        hi = Vector2::max(hi, p);
    }
    return Rect::minMaxRect(lo.x, lo.y, hi.x, hi.y);
}

bool RectMask::clipRectFor(const SceneObject& object, Rect& out) {
    bool any = false;
    Rect clip;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (int i = 0, n = o->componentCount(); i < n; ++i) {
            auto* m = objectCast<RectMask>(o->componentAt(i));
            if (!m || !m->enabled()) continue;
            Rect r = m->canvasRect();
            if (!any) {
                clip = r;
                any = true;
            } else {
                float x0 = std::max(clip.xMin(), r.xMin()), y0 = std::max(clip.yMin(), r.yMin());
                float x1 = std::min(clip.xMax(), r.xMax()), y1 = std::min(clip.yMax(), r.yMax());
                // Masks that do not overlap would give a negative size, so the far edge is raised
                // to the near one. Spans 0..10 and 20..30 give x0 = 20 and x1 = 10, hence the
                // empty span 20..20, which stays empty whatever is intersected next.
                clip = Rect::minMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
            }
        }
    }
    // Without a mask the caller's rect is left untouched.
    if (any) out = clip;
    return any;
}

void RectMask::onEnable() {
    if (UiService* s = UiService::current()) {
        s->addMask(*this);
        s->queueSubtreeState(owner());
    }
}

void RectMask::onDisable() {
    if (UiService* s = UiService::existing()) {
        s->removeMask(*this);
        s->queueSubtreeState(owner());
    }
}

}  // namespace quarn::rt
