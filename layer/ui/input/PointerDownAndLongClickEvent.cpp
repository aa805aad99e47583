#include "layer/ui/input/PointerDownAndLongClickEvent.h"

#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void PointerDownAndLongClickEvent::onPointerDown(rt::PointerEvent& e) {
    press_->start(e.position);
    onPress.invoke();
}

void PointerDownAndLongClickEvent::longClick() {
    if (press_->repeatDue(kLongClickTime, kDraggingDistance, kRepeatInterval)) onLongClick.invoke();
}

void PointerDownAndLongClickEvent::onUpdate() {
    if (!press_->tracking() || press_->cancelIfDrifted(kDraggingDistance)) return;
    if (press_->elapsed() > kLongClickTime) longClick();
}

void PointerDownAndLongClickEvent::onDestroy() {
    onPress = {};
    onLongClick = {};
}

}  // namespace quarn
