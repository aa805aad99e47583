/*
 * Follows each press with a per-frame routine that ends once the tracker stops or the pointer
 * drifts too far.
 */
#include "layer/ui/input/PointerDownAndLongClickEvent.h"

#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void PointerDownAndLongClickEvent::onPointerDown(rt::PointerEvent& e) {
    press_->start(e.position);
    // Started before onPress fires, so a listener that calls release() ends a press already being
    // followed.
    detail::followPress(*this, &PointerDownAndLongClickEvent::followFrame, follower_.value);
    onPress.invoke();
}

void PointerDownAndLongClickEvent::longClick() {
    if (press_->repeatDue(kLongClickTime, kDraggingDistance, kRepeatInterval)) onLongClick.invoke();
}

void PointerDownAndLongClickEvent::onEnable() {
    if (press_->tracking()) detail::followPress(*this, &PointerDownAndLongClickEvent::followFrame, follower_.value);
}

bool PointerDownAndLongClickEvent::followFrame() {
    if (!press_->tracking() || press_->cancelIfDrifted(kDraggingDistance)) return false;
    if (press_->elapsed() > kLongClickTime) longClick();
    // Asked again because an onLongClick listener may have called release() during this frame.
    return press_->tracking();
}

void PointerDownAndLongClickEvent::onDestroy() {
    onPress = {};
    onLongClick = {};
}

}  // namespace quarn
