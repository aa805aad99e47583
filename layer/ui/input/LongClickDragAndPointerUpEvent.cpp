/*
 * Reports a long press held nearly still, then the elements a drag reaches and the release.
 * Pointer-down starts the tracker and the frame check, which gives up on drift or calls release()
 * after 0.6 s. That first release() uses up the tracked press, so the pointer-up that follows
 * leads to onRelease.
 */
#include "layer/ui/input/LongClickDragAndPointerUpEvent.h"

#include "runtime/core/SceneObject.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void LongClickDragAndPointerUpEvent::onPointerDown(rt::PointerEvent& e) {
    press_->start(e.position);
    detail::followPress(*this, &LongClickDragAndPointerUpEvent::followFrame, follower_.value);
    lastEntered_ = e.pointerPress;
}

void LongClickDragAndPointerUpEvent::onDrag(rt::PointerEvent& e) {
    rt::SceneObject* over = e.pointerCurrentRaycast.object.get();
    if (over && over != lastEntered_->get()) {
        lastEntered_ = rt::Ref<rt::SceneObject>(over);
        onEnter.invoke();
    }
}

void LongClickDragAndPointerUpEvent::release() {
    const double t = press_->elapsed();
    if (press_->tracking()) {
        press_->stop();
        // The drift is tested here as well, since a pointer-up can arrive before the next frame
        // check has seen the movement.
        if (!press_->driftedBeyond(kDraggingDistance) && t > kLongClickTime) onLongClick.invoke();
        return;
    }
    if (t > kLongClickTime) onRelease.invoke();
}

std::string LongClickDragAndPointerUpEvent::pointerEnterName() const {
    rt::SceneObject* o = lastEntered_->get();
    return o ? o->name() : std::string();
}

rt::Vector2 LongClickDragAndPointerUpEvent::clickViewportPos() const {
    // Reads the pointer at the time of the call, not where the press began: (270, 960) on a 1080
    // by 1920 screen gives (0.25, 0.5).
    const rt::Vector3 p = detail::pointerPosition();
    const rt::Vector2 screen = detail::screenSize();
    return rt::Vector2(p.x / screen.x, p.y / screen.y);
}

void LongClickDragAndPointerUpEvent::onEnable() {
    if (press_->tracking()) detail::followPress(*this, &LongClickDragAndPointerUpEvent::followFrame, follower_.value);
}

bool LongClickDragAndPointerUpEvent::followFrame() {
    if (!press_->tracking() || press_->cancelIfDrifted(kDraggingDistance)) return false;
    if (press_->elapsed() > kLongClickTime) release();
    return press_->tracking();
}

void LongClickDragAndPointerUpEvent::onDestroy() {
    onLongClick = {};
    onEnter = {};
    onRelease = {};
}

}  // namespace quarn
