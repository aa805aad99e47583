/*
 * Follows a hold that may turn into a drag, and reports the long press, the elements reached and
 * the final release. The frame check calls release() once the hold passes 0.6 s, which stops
 * tracking and fires onLongClick; the later pointer-up then takes the untracked path to onRelease.
 * A tap of 0.3 s fires neither.
 */
#include "layer/ui/input/HomeLongClickEvent.h"

#include "runtime/core/SceneObject.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void HomeLongClickEvent::onPointerDown(rt::PointerEvent& e) {
    press_->start(e.position);
    detail::followPress(*this, &HomeLongClickEvent::followFrame, follower_.value);
    lastEntered_ = e.pointerPress;
}

void HomeLongClickEvent::onDrag(rt::PointerEvent& e) {
    rt::SceneObject* over = e.pointerCurrentRaycast.object.get();
    // Empty space leaves lastEntered_ as it is, so dragging off an element and back onto it does
    // not fire onEnter again.
    if (over && over != lastEntered_->get()) {
        lastEntered_ = rt::Ref<rt::SceneObject>(over);
        onEnter.invoke();
    }
}

void HomeLongClickEvent::release() {
    const double t = press_->elapsed();
    if (press_->tracking()) {
        press_->stop();
        if (t > kLongClickTime) onLongClick.invoke();
        return;
    }
    if (t > kLongClickTime) onRelease.invoke();
}

std::string HomeLongClickEvent::pointerEnterName() const {
    rt::SceneObject* o = lastEntered_->get();
    return o ? o->name() : std::string();
}

rt::Vector2 HomeLongClickEvent::clickViewportPos() const {
    const rt::Vector2 screen = detail::screenSize();
    const rt::Vector3& p = press_->position();
    return rt::Vector2(p.x / screen.x, p.y / screen.y);
}

void HomeLongClickEvent::onEnable() {
    if (press_->tracking()) detail::followPress(*this, &HomeLongClickEvent::followFrame, follower_.value);
}

bool HomeLongClickEvent::followFrame() {
    if (press_->tracking() && press_->elapsed() > kLongClickTime) release();
    return press_->tracking();
}

void HomeLongClickEvent::onDestroy() {
    onLongClick = {};
    onEnter = {};
    onRelease = {};
}

}  // namespace quarn
