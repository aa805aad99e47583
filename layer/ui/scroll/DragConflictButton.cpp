/*
 * Passes pointer clicks and submits on to the engine button only while no drag is flagged.
 */
#include "layer/ui/scroll/DragConflictButton.h"

namespace quarn {

void DragConflictButton::onPointerClick(rt::PointerEvent& eventData) {
    if (!dragging) rt::Button::onPointerClick(eventData);
}

void DragConflictButton::onSubmit(rt::PointerEvent& eventData) {
    if (!dragging) rt::Button::onSubmit(eventData);
}

}  // namespace quarn
