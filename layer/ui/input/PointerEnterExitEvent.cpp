#include "layer/ui/input/PointerEnterExitEvent.h"

namespace quarn {

void PointerEnterExitEvent::OnPointerEnter(rt::PointerEvent&) { onPointerEnter.invoke(); }

void PointerEnterExitEvent::OnPointerExit(rt::PointerEvent&) { onPointerExit.invoke(); }

void PointerEnterExitEvent::onDestroy() {
    onPointerEnter = {};
    onPointerExit = {};
}

}  // namespace quarn
