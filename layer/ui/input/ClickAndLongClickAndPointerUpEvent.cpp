/*
 * Sorts a press on a UI element into a click, a long press or neither, and reports a late release
 * separately. Pointer-down starts the shared press_ tracker and a frame check, which fills the
 * indicator and calls release() itself once the hold is long enough. Pointer-up runs the same
 * release(), so whichever comes first ends the press and the other finds nothing tracked.
 */
#include "layer/ui/input/ClickAndLongClickAndPointerUpEvent.h"

#include "runtime/ui/Image.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

using Outcome = detail::PressTracker::Outcome;
using Stage = detail::PressTracker::Stage;

void ClickAndLongClickAndPointerUpEvent::onPointerDown(rt::PointerEvent& e) {
    press_->start(e.position);
    detail::followPress(*this, &ClickAndLongClickAndPointerUpEvent::followFrame, follower_.value);
}

void ClickAndLongClickAndPointerUpEvent::release() {
    if (!press_->tracking()) {
        // The release after a press that already fired its long press (or after a cancelled one).
        if (press_->elapsed() > kLongClickTime) onRelease.invoke();
        return;
    }
    // With the pointer within 10 pixels, a release after 0.1 s clicks and one after 0.4 s only
    // hides the indicator. A click has no indicator to hide, since filling starts after
    // kClickTime.
    switch (press_->end(kClickTime, kLongClickTime, kDraggingDistance)) {
        case Outcome::Click: onClick.invoke(); return;
        case Outcome::Drifted:
        case Outcome::Early: stopLongPressEffect(); return;
        case Outcome::LongPress:
            stopLongPressEffect();
            onLongClick.invoke();
            return;
    }
}

void ClickAndLongClickAndPointerUpEvent::onEnable() {
    if (press_->tracking()) detail::followPress(*this, &ClickAndLongClickAndPointerUpEvent::followFrame, follower_.value);
}

bool ClickAndLongClickAndPointerUpEvent::followFrame() {
    if (!press_->tracking()) return false;
    const detail::PressTracker::Progress p = press_->progress(kClickTime, kLongClickTime, kDraggingDistance);
    switch (p.stage) {
        case Stage::Drifted: stopLongPressEffect(); return press_->tracking();
        case Stage::Short: return press_->tracking();
        case Stage::Filling: playLongPressEffect(p.fill); return press_->tracking();
        // Ends the hold without waiting for pointer-up, so onLongClick fires while the pointer is
        // still down.
        case Stage::Elapsed: release(); return press_->tracking();
    }
    return press_->tracking();
}

void ClickAndLongClickAndPointerUpEvent::playLongPressEffect(float fillValue) {
    detail::playLongPressEffect(longPressGameObject.get(), longPressFillImage.get(), fillValue);
}

void ClickAndLongClickAndPointerUpEvent::stopLongPressEffect() {
    detail::stopLongPressEffect(longPressGameObject.get());
}

void ClickAndLongClickAndPointerUpEvent::onDestroy() {
    onClick = {};
    onLongClick = {};
    onRelease = {};
}

}  // namespace quarn
