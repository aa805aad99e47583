/*
 * Writes the measured minimum or preferred size back into the rect, axis by axis; the setters
 * store a mode and queue a layout pass.
 */
#include "runtime/ui/ContentSizeFitter.h"

#include <stdexcept>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/LayoutSizes.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

void ContentSizeFitter::setFit(int axis, FitMode mode) {
    int v = static_cast<int>(mode);
    if (v < 0 || v > 2) throw std::invalid_argument(axis == 0 ? "horizontalFit must be a FitMode" : "verticalFit must be a FitMode");
    if (fit_[axis] == mode) return;
    fit_[axis] = mode;
    markForLayout();
}

void ContentSizeFitter::applyLayout() {
    SceneObject* o = sceneObject();
    UiRect* r = o ? o->getComponent<UiRect>() : nullptr;
    if (!r) return;
    for (RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
        FitMode mode = fit_[static_cast<int>(axis)];
        if (mode == FitMode::Unconstrained) continue;
        // Measured inside the loop, so the vertical sizes are asked for after the new width is in
        // place.
        LayoutSizes s = LayoutSizes::of(*o, axis);
        float size = mode == FitMode::MinSize ? s.min : s.preferred;
        // Comparing first keeps a rect that already fits from being set again.
        if (r->rect().size()[static_cast<int>(axis)] != size) r->setSizeWithCurrentAnchors(axis, size);
    }
}

}  // namespace quarn::rt
