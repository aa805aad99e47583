#include "layer/ui/input/ClickAndLongClickAndPointerUpEvent.h"

#include "runtime/ui/Image.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

using Outcome = detail::PressTracker::Outcome;
using Stage = detail::PressTracker::Stage;

void ClickAndLongClickAndPointerUpEvent::onPointerDown(rt::PointerEvent& e) { press_->start(e.position); }

void ClickAndLongClickAndPointerUpEvent::release() {
    if (!press_->tracking()) {
        // The release after a press that already fired its long press (or after a cancelled one).
        if (press_->elapsed() > kLongClickTime) onRelease.invoke();
        return;
    }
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

void ClickAndLongClickAndPointerUpEvent::onUpdate() {
    if (!press_->tracking()) return;
    const detail::PressTracker::Progress p = press_->progress(kClickTime, kLongClickTime, kDraggingDistance);
    switch (p.stage) {
        case Stage::Drifted: stopLongPressEffect(); return;
        case Stage::Short: return;
        case Stage::Filling: playLongPressEffect(p.fill); return;
        case Stage::Elapsed: release(); return;
    }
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
