#include "layer/ui/input/PointerDownAndLongClickEvent.h"

#include "layer/ui/input/internal/PressClock.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void PointerDownAndLongClickEvent::OnPointerDown(rt::PointerEvent& e) {
    _isClickStart = true;
    _clickStartTime = detail::realNow();
    _clickPosition = rt::Vector3(e.position.x, e.position.y, 0.0f);
    _lastLongClickTime = 0;
    onPointerDown.invoke();
}

void PointerDownAndLongClickEvent::OnPointerUp(rt::PointerEvent*) { _isClickStart = false; }

void PointerDownAndLongClickEvent::LongClick() {
    if (detail::driftFrom(_clickPosition) > DRAGGING_DISTANCE) return;
    const double now = detail::realNow();
    if (now - _clickStartTime < LONG_CLICK_TIME) return;
    if (_lastLongClickTime == 0) {
        onLongClick.invoke();
        _lastLongClickTime = now;
    } else if (now - _lastLongClickTime >= call_long_time) {
        _lastLongClickTime = now;
        onLongClick.invoke();
    }
}

void PointerDownAndLongClickEvent::onUpdate() {
    if (!_isClickStart) return;
    if (detail::driftFrom(_clickPosition) > DRAGGING_DISTANCE) {
        _isClickStart = false;
        return;
    }
    if (detail::realNow() - _clickStartTime > LONG_CLICK_TIME) LongClick();
}

void PointerDownAndLongClickEvent::onDestroy() {
    onPointerDown = {};
    onLongClick = {};
}

}  // namespace quarn
