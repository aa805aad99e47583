/*
 * Keeps an object's size overrides and tells the layout controllers when one changes. The size
 * setters share one checked setter, which marks layouts after a real change while the component is
 * active and enabled. The static lookups also steer the marking itself, because markLayout does
 * not climb past an object that ignores layout.
 */
#include "runtime/ui/LayoutElement.h"

#include <cmath>
#include <stdexcept>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/LayoutController.h"

namespace quarn::rt {

void LayoutElement::set(float& field, float value) {
    if (!std::isfinite(value)) throw std::invalid_argument("layout sizes must be finite numbers");
    if (field == value) return;
    field = value;
    changed();
}

void LayoutElement::setIgnoreLayout(bool value) {
    if (ignoreLayout_ == value) return;
    ignoreLayout_ = value;
    // Marks the parent directly: once the flag is true, markLayout would stop at this object and
    // the parent would keep its old arrangement.
    if (SceneObject* o = sceneObject(); o && isActiveAndEnabled()) LayoutController::markParentLayout(o->parent());
}

void LayoutElement::setMinWidth(float value) { set(minWidth_, value); }
void LayoutElement::setMinHeight(float value) { set(minHeight_, value); }
void LayoutElement::setPreferredWidth(float value) { set(preferredWidth_, value); }
void LayoutElement::setPreferredHeight(float value) { set(preferredHeight_, value); }
void LayoutElement::setFlexibleWidth(float value) { set(flexibleWidth_, value); }
void LayoutElement::setFlexibleHeight(float value) { set(flexibleHeight_, value); }

const LayoutElement* LayoutElement::of(const SceneObject& object) {
    for (int i = 0, n = object.componentCount(); i < n; ++i) {
        auto* e = objectCast<LayoutElement>(object.componentAt(i));
        // With several elements on one object, the first enabled one in component order wins.
        if (e && e->isActiveAndEnabled()) return e;
    }
    return nullptr;
}

bool LayoutElement::ignoresLayout(const SceneObject& object) {
    const LayoutElement* e = of(object);
    return e && e->ignoreLayout_;
}

void LayoutElement::changed() {
    SceneObject* o = sceneObject();
    if (!o || !isActiveAndEnabled()) return;
    LayoutController::markLayout(*o);
}

void LayoutElement::onEnable() {
    if (SceneObject* o = sceneObject()) {
        LayoutController::markLayout(*o);
        LayoutController::markParentLayout(o->parent());
    }
}

void LayoutElement::onDisable() {
    if (SceneObject* o = sceneObject()) {
        LayoutController::markLayout(*o);
        // markLayout ends early when the object is inactive or ignores layout, so the parent's
        // groups are marked separately.
        LayoutController::markParentLayout(o->parent());
    }
}

}  // namespace quarn::rt
