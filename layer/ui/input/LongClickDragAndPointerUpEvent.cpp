#include "layer/ui/input/LongClickDragAndPointerUpEvent.h"

#include "layer/ui/input/internal/PressClock.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void LongClickDragAndPointerUpEvent::OnPointerDown(rt::PointerEvent& e) {
    _isClickStart = true;
    _clickStartTime = detail::realNow();
    _clickPosition = rt::Vector3(e.position.x, e.position.y, 0.0f);
    lastPointerEnter = e.pointerPress;
}

void LongClickDragAndPointerUpEvent::OnDrag(rt::PointerEvent& e) {
    rt::SceneObject* over = e.pointerCurrentRaycast.object.get();
    if (over && over != lastPointerEnter.value.get()) {
        lastPointerEnter = rt::Ref<rt::SceneObject>(over);
        onPointerEnter.invoke();
    }
}

void LongClickDragAndPointerUpEvent::OnPointerUp(rt::PointerEvent*) {
    const double t = detail::realNow() - _clickStartTime;
    if (_isClickStart) {
        _isClickStart = false;
        if (detail::driftFrom(_clickPosition) > DRAGGING_DISTANCE) return;
        if (t > LONG_CLICK_TIME) onLongClick.invoke();
        return;
    }
    if (t > LONG_CLICK_TIME) onPointerUp.invoke();
}

std::string LongClickDragAndPointerUpEvent::GetPointerEnterName() const {
    rt::SceneObject* o = lastPointerEnter.value.get();
    return o ? o->name() : std::string();
}

rt::Vector2 LongClickDragAndPointerUpEvent::GetClickViewportPos() const {
    const rt::Vector3 p = detail::pointerPosition();
    const rt::Vector2 screen = detail::screenSize();
    return rt::Vector2(p.x / screen.x, p.y / screen.y);
}

void LongClickDragAndPointerUpEvent::onUpdate() {
    if (!_isClickStart) return;
    if (detail::driftFrom(_clickPosition) > DRAGGING_DISTANCE) {
        _isClickStart = false;
        return;
    }
    if (detail::realNow() - _clickStartTime > LONG_CLICK_TIME) OnPointerUp(nullptr);
}

void LongClickDragAndPointerUpEvent::onDestroy() {
    onLongClick = {};
    onPointerEnter = {};
    onPointerUp = {};
}

}  // namespace quarn
