/*
 * Keeps the mask registered with the UI service between enable and disable, and queues its
 * object's subtree at both switches so that descendants pick up the change. The graphic is looked
 * up afresh at each use instead of being stored, so one added or removed later is noticed.
 */
#include "runtime/ui/Mask.h"

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

Graphic* Mask::graphic() const {
    SceneObject* o = sceneObject();
    return o ? o->getComponent<Graphic>() : nullptr;
}

bool Mask::maskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }

void Mask::setShowMaskGraphic(bool value) {
    if (showMaskGraphic_ == value) return;
    showMaskGraphic_ = value;
    if (Graphic* g = graphic()) g->setVerticesDirty();
}

// With no graphic or no rect every point passes, in line with a mask that clips nothing. The
// enabled state is not consulted here.
bool Mask::isRaycastLocationValid(Vector2 screen, const Camera* eventCamera) const {
    Graphic* g = graphic();
    if (!g) return true;
    UiRect* r = g->uiRect();
    if (!r) return true;
    return RectUtility::rectangleContainsScreenPoint(*r, screen, eventCamera);
}

void Mask::onEnable() {
    if (UiService* s = UiService::current()) {
        s->addMask(*this);
        s->queueSubtreeState(owner());
    }
}

void Mask::onDisable() {
    if (UiService* s = UiService::existing()) {
        s->removeMask(*this);
        s->queueSubtreeState(owner());
    }
}

}  // namespace quarn::rt
