#include "layer/ui/input/PointerDownUpEvent.h"

namespace quarn {

void PointerDownUpEvent::OnPointerClick(rt::PointerEvent&) { onPointerClick.invoke(); }

void PointerDownUpEvent::OnPointerDown(rt::PointerEvent&) { onPointerDown.invoke(); }

void PointerDownUpEvent::OnPointerUp(rt::PointerEvent*) { onPointerUp.invoke(); }

void PointerDownUpEvent::onDestroy() {
    onPointerDown = {};
    onPointerUp = {};
    onPointerClick = {};
}

}  // namespace quarn
