/*
 * Relays each of the three drag callbacks to its own script event, reading the position from the
 * pointer event at that moment.
 */
#include "layer/ui/scroll/DragableItem.h"

#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void DragableItem::onBeginDrag(rt::PointerEvent& eventData) {
    beginDrag_.invoke(eventData.position.x, eventData.position.y);
}

void DragableItem::onDrag(rt::PointerEvent& eventData) { drag_.invoke(eventData.position.x, eventData.position.y); }

void DragableItem::onEndDrag(rt::PointerEvent& eventData) {
    endDrag_.invoke(eventData.position.x, eventData.position.y);
}

}  // namespace quarn
