#include "runtime/ui/LayoutController.h"

#include "runtime/core/SceneObject.h"
#include "runtime/ui/LayoutElement.h"
#include "runtime/ui/LayoutGroup.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

namespace {
struct ApplyingGuard {
    Transient<bool>& flag;
    explicit ApplyingGuard(Transient<bool>& f) : flag(f) { flag = true; }
    ~ApplyingGuard() { flag = false; }
};

LayoutGroup* enabledGroup(SceneObject& o) {
    for (int i = 0, n = o.componentCount(); i < n; ++i) {
        auto* g = objectCast<LayoutGroup>(o.componentAt(i));
        if (g && g->isActiveAndEnabled()) return g;
    }
    return nullptr;
}
}  // namespace

void LayoutController::layoutNow() {
    queued_ = false;
    if (!isActiveAndEnabled() || applying_.value) return;
    ApplyingGuard guard(applying_);
    applyLayout();
}

void LayoutController::markForLayout() {
    if (queued_.value || applying_.value || !isActiveAndEnabled()) return;
    if (UiService* s = UiService::current()) {
        queued_ = true;
        s->queueLayoutController(*this);
    }
}

void LayoutController::markControllers(SceneObject& object, bool skipApplying) {
    for (int i = 0, n = object.componentCount(); i < n; ++i) {
        auto* c = objectCast<LayoutController>(object.componentAt(i));
        if (c && !(skipApplying && c->applying_.value)) c->markForLayout();
    }
}

void LayoutController::markLayout(SceneObject& object) {
    markControllers(object, true);
    if (!object.activeInHierarchy() || LayoutElement::ignoresLayout(object)) return;
    markParentLayout(object.parent());
}

void LayoutController::markParentLayout(SceneObject* parent) {
    // Up through the groups whose preferred sizes depend on their children; the first object without a group
    // ends it (its own rect does not depend on its children).
    for (SceneObject* p = parent; p; p = p->parent()) {
        LayoutGroup* g = enabledGroup(*p);
        if (!g || g->applying()) return;
        markControllers(*p, true);
        if (LayoutElement::ignoresLayout(*p)) return;
    }
}

void LayoutController::rectSizeChanged(SceneObject& object) {
    markControllers(object, true);
    SceneObject* p = object.parent();
    if (!p || !object.activeInHierarchy() || LayoutElement::ignoresLayout(object)) return;
    LayoutGroup* g = enabledGroup(*p);
    // A group placing this child right now caused the change; anyone else's change makes the group look again.
    if (g && !g->applying()) markParentLayout(p);
}

void LayoutController::onEnable() {
    markForLayout();
    if (SceneObject* o = sceneObject()) markParentLayout(o->parent());
}

void LayoutController::onDisable() {
    if (SceneObject* o = sceneObject()) markParentLayout(o->parent());
}

}  // namespace quarn::rt
