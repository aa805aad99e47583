/*
 * Works out an object's sizes on one axis by falling through its sources: the first enabled layout
 * group, then the first enabled text label, then zeros. A layout element replaces single values
 * afterwards. For a nested group the call recurses through sizesFromChildren, so it can walk down
 * a whole tree of groups.
 */
#include "runtime/ui/LayoutSizes.h"

#include <algorithm>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/LayoutElement.h"
#include "runtime/ui/LayoutGroup.h"
#include "runtime/ui/TextLabel.h"

namespace quarn::rt {

LayoutSizes LayoutSizes::of(SceneObject& object, RectAxis axis) {
    LayoutSizes s;
    bool found = false;
    for (int i = 0, n = object.componentCount(); i < n && !found; ++i) {
        auto* g = objectCast<LayoutGroup>(object.componentAt(i));
        if (g && g->isActiveAndEnabled()) {
            s = g->sizesFromChildren(axis);
            found = true;
        }
    }
    for (int i = 0, n = object.componentCount(); i < n && !found; ++i) {
        auto* t = objectCast<TextLabel>(object.componentAt(i));
        if (t && t->isActiveAndEnabled()) {
            // A text sets no minimum, so a group short of space may shrink it to zero.
            s.preferred = axis == RectAxis::Horizontal ? t->preferredWidth() : t->preferredHeight();
            found = true;
        }
    }
    if (const LayoutElement* e = LayoutElement::of(object)) {
        bool h = axis == RectAxis::Horizontal;
        float mn = h ? e->minWidth() : e->minHeight();
        float pr = h ? e->preferredWidth() : e->preferredHeight();
        float fl = h ? e->flexibleWidth() : e->flexibleHeight();
        if (mn >= 0.0f) s.min = mn;
        if (pr >= 0.0f) s.preferred = pr;
        if (fl >= 0.0f) s.flexible = fl;
    }
    // Runs after the overrides, so a minimum of 50 lifts a preferred size of 30 to 50.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

}  // namespace quarn::rt
