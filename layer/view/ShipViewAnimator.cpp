/*
 * Adds each drag step's delta to the panel's current anchored position, so steps accumulate.
 */
#include "layer/view/ShipViewAnimator.h"

#include "runtime/ui/UiRect.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void ShipViewAnimator::onDrag(rt::PointerEvent& e) {
    rt::UiRect& r = panelRect();
    r.setAnchoredPosition(r.anchoredPosition() + e.delta);
}

}  // namespace quarn
