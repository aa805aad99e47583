#include "layer/ui/input/HomeLongClickEvent.h"

#include "layer/ui/input/internal/PressClock.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void HomeLongClickEvent::OnPointerDown(rt::PointerEvent& e) {
    _isClickStart = true;
    _clickStartTime = detail::realNow();
    _clickPosition = rt::Vector3(e.position.x, e.position.y, 0.0f);
    viewportPos = _clickPosition.value;
    lastPointerEnter = e.pointerPress;
}

void HomeLongClickEvent::OnDrag(rt::PointerEvent& e) {
    rt::SceneObject* over = e.pointerCurrentRaycast.object.get();
    if (over && over != lastPointerEnter.value.get()) {
        lastPointerEnter = rt::Ref<rt::SceneObject>(over);
        onPointerEnter.invoke();
    }
}

void HomeLongClickEvent::OnPointerUp(rt::PointerEvent*) {
    const double t = detail::realNow() - _clickStartTime;
    if (_isClickStart) {
        _isClickStart = false;
        if (t > LONG_CLICK_TIME) onLongClick.invoke();
        return;
    }
    if (t > LONG_CLICK_TIME) onPointerUp.invoke();
}

std::string HomeLongClickEvent::GetPointerEnterName() const {
    rt::SceneObject* o = lastPointerEnter.value.get();
    return o ? o->name() : std::string();
}

rt::Vector2 HomeLongClickEvent::GetClickViewportPos() const {
    const rt::Vector2 screen = detail::screenSize();
    const rt::Vector3& p = viewportPos;
    return rt::Vector2(p.x / screen.x, p.y / screen.y);
}

void HomeLongClickEvent::onUpdate() {
    if (_isClickStart && detail::realNow() - _clickStartTime > LONG_CLICK_TIME) OnPointerUp(nullptr);
}

void HomeLongClickEvent::onDestroy() {
    onLongClick = {};
    onPointerEnter = {};
    onPointerUp = {};
}

}  // namespace quarn
