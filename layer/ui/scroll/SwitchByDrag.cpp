/*
 * Adds up the horizontal movement of a drag and raises at most one event when it ends.
 */
#include "layer/ui/scroll/SwitchByDrag.h"

#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void SwitchByDrag::onBeginDrag(rt::PointerEvent&) {
    dragDistance_ = 0.0f;
    dragging_ = true;
}

void SwitchByDrag::onDrag(rt::PointerEvent& eventData) { dragDistance_ += eventData.delta.x; }

void SwitchByDrag::onEndDrag(rt::PointerEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    // With minDistance 5, deltas of 8 and -4 sum to 4 and raise nothing.
    if (dragDistance_ >= minDistance) {
        rightDragEnd.invoke();
    } else if (dragDistance_ <= -minDistance) {
        leftDragEnd.invoke();
    }
}

void SwitchByDrag::onDestroy() {
    leftDragEnd = {};
    rightDragEnd = {};
}

}  // namespace quarn
