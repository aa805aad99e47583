/*
 * Resolves the camera and canvas, then hands the target's current position to the base class's
 * canvas placement, once per call.
 */
#include "layer/ui/chart/PosConvertHelper.h"

#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void PosConvertHelper::startTrace() {
    if (!resolve()) return;
    rt::SceneObject* t = target.get();
    if (!t) return;
    rt::UiRect* element = rect.get();
    if (!element) throw rt::EngineError("rect is not set (or its object was destroyed): nothing to place");
    // The canvas can be dereferenced because resolve() returned true.
    placeInCanvas(*element, *canvas, t->position());
}

}  // namespace quarn
