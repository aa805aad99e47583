#include "layer/ui/input/ClickAndLongClickEvent.h"

#include "layer/ui/input/internal/PressClock.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void ClickAndLongClickEvent::OnPointerDown(rt::PointerEvent& e) {
    rt::Button::onPointerDown(e);
    _isClickStart = true;
    _clickStartTime = detail::realNow();
    _clickPosition = rt::Vector3(e.position.x, e.position.y, 0.0f);
}

void ClickAndLongClickEvent::OnPointerUp(rt::PointerEvent* e) {
    if (e) rt::Button::onPointerUp(*e);
    if (!_isClickStart) return;
    _isClickStart = false;
    const double t = detail::realNow() - _clickStartTime;
    if (detail::driftFrom(_clickPosition) > DRAGGING_DISTANCE) {
        StopLongPressEffect();
        return;
    }
    if (t < CLICK_TIME) {
        onClick().invoke();
        return;
    }
    StopLongPressEffect();
    if (t >= LONG_CLICK_TIME) onLongClick.invoke();
}

// The click comes from the timing above; the button's own click would make a tap click twice.
void ClickAndLongClickEvent::OnPointerClick(rt::PointerEvent&) {}

void ClickAndLongClickEvent::OnPointerEnter(rt::PointerEvent& e) { rt::Button::onPointerEnter(e); }

void ClickAndLongClickEvent::OnPointerExit(rt::PointerEvent& e) { rt::Button::onPointerExit(e); }

void ClickAndLongClickEvent::onUpdate() {
    rt::Button::onUpdate();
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
    // No event: the pressed visuals stay until the real release.
    OnPointerUp(nullptr);
}

void ClickAndLongClickEvent::PlayLongPressEffect(float fillValue) {
    detail::playLongPressEffect(longPressGameObject.get(), longPressFillImage.get(), fillValue);
}

void ClickAndLongClickEvent::StopLongPressEffect() { detail::stopLongPressEffect(longPressGameObject.get()); }

void ClickAndLongClickEvent::onDestroy() {
    onLongClick = {};
    rt::Button::onDestroy();
}

}  // namespace quarn
