#include "layer/ui/input/ClickAndLongClickAndPointerUpEvent.h"

#include "layer/ui/input/internal/PressClock.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void ClickAndLongClickAndPointerUpEvent::OnPointerDown(rt::PointerEvent& e) {
    _isClickStart = true;
    _clickStartTime = detail::realNow();
    _clickPosition = rt::Vector3(e.position.x, e.position.y, 0.0f);
}

void ClickAndLongClickAndPointerUpEvent::OnPointerUp(rt::PointerEvent*) {
    const double t = detail::realNow() - _clickStartTime;
    if (!_isClickStart) {
        // The release after a press that already fired its long press (or after a cancelled one).
        if (t > LONG_CLICK_TIME) onPointerUp.invoke();
        return;
    }
    _isClickStart = false;
    if (detail::driftFrom(_clickPosition) > DRAGGING_DISTANCE) {
        StopLongPressEffect();
        return;
    }
    if (t < CLICK_TIME) {
        onClick.invoke();
        return;
    }
    StopLongPressEffect();
    if (t >= LONG_CLICK_TIME) onLongClick.invoke();
}

void ClickAndLongClickAndPointerUpEvent::onUpdate() {
    if (!_isClickStart) return;
    float fill = 0.0f;
    switch (detail::holdStep(_clickPosition, _clickStartTime, CLICK_TIME, LONG_CLICK_TIME, DRAGGING_DISTANCE, fill)) {
        case detail::HoldStep::Drifted:
            _isClickStart = false;
            StopLongPressEffect();
            return;
        case detail::HoldStep::Filling: PlayLongPressEffect(fill); return;
        case detail::HoldStep::Short: return;
        case detail::HoldStep::Elapsed: break;
    }
    OnPointerUp(nullptr);
}

void ClickAndLongClickAndPointerUpEvent::PlayLongPressEffect(float fillValue) {
    detail::playLongPressEffect(longPressGameObject.get(), longPressFillImage.get(), fillValue);
}

void ClickAndLongClickAndPointerUpEvent::StopLongPressEffect() {
    detail::stopLongPressEffect(longPressGameObject.get());
}

void ClickAndLongClickAndPointerUpEvent::onDestroy() {
    onClick = {};
    onLongClick = {};
    onPointerUp = {};
}

}  // namespace quarn
