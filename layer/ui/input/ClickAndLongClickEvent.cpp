/*
 * Adds long-press timing to a button while keeping the button's own press and release handling.
 * Pointer-down goes to rt::Button first, then starts the tracker and the frame check that drives
 * the indicator. Both the real pointer-up and the frame check end in release(), which closes the
 * tracked press once and picks the event to fire.
 */
#include "layer/ui/input/ClickAndLongClickEvent.h"

#include "runtime/ui/Image.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

using Outcome = detail::PressTracker::Outcome;
using Stage = detail::PressTracker::Stage;

void ClickAndLongClickEvent::onPointerDown(rt::PointerEvent& e) {
    rt::Button::onPointerDown(e);
    press_->start(e.position);
    detail::followPress(*this, &ClickAndLongClickEvent::followFrame, follower_.value);
}

void ClickAndLongClickEvent::release(rt::PointerEvent* e) {
    if (e) rt::Button::onPointerUp(*e);
    // After a long press has fired from the frame check, the real pointer-up still arrives. It has
    // passed through rt::Button above, which ends the pressed visuals, and stops here so that no
    // second event fires.
    if (!press_->tracking()) return;
    switch (press_->end(kClickTime, kLongClickTime, kDraggingDistance)) {
        case Outcome::Click: onClick().invoke(); return;
        case Outcome::Drifted:
        case Outcome::Early: stopLongPressEffect(); return;
        case Outcome::LongPress:
            stopLongPressEffect();
            onLongClick.invoke();
            return;
    }
}

void ClickAndLongClickEvent::onEnable() {
    rt::Button::onEnable();
    if (press_->tracking()) detail::followPress(*this, &ClickAndLongClickEvent::followFrame, follower_.value);
}

bool ClickAndLongClickEvent::followFrame() {
    if (!press_->tracking()) return false;
    const detail::PressTracker::Progress p = press_->progress(kClickTime, kLongClickTime, kDraggingDistance);
    switch (p.stage) {
        // Tracking is read again after each step, because the step itself may have ended the
        // press.
        case Stage::Drifted: stopLongPressEffect(); return press_->tracking();
        case Stage::Short: return press_->tracking();
        case Stage::Filling: playLongPressEffect(p.fill); return press_->tracking();
        // No event: the pressed visuals stay until the real release.
        case Stage::Elapsed: release(nullptr); return press_->tracking();
    }
    return press_->tracking();
}

void ClickAndLongClickEvent::playLongPressEffect(float fillValue) {
    detail::playLongPressEffect(longPressGameObject.get(), longPressFillImage.get(), fillValue);
}

void ClickAndLongClickEvent::stopLongPressEffect() { detail::stopLongPressEffect(longPressGameObject.get()); }

void ClickAndLongClickEvent::onDestroy() {
    onLongClick = {};
    rt::Button::onDestroy();
}

}  // namespace quarn
