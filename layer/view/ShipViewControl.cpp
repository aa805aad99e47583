/*
 * Passes each drag step to listeners as two separate floats.
 */
#include "layer/view/ShipViewControl.h"

#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void ShipViewControl::onDrag(rt::PointerEvent& e) { dragEvent_.invoke(e.delta.x, e.delta.y); }

}  // namespace quarn
