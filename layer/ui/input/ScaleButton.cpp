/*
 * Drives the scale from two flags: pressed lasts from press-down to release, while enlarged drops
 * when the pointer leaves and returns with it.
 */
#include "layer/ui/input/ScaleButton.h"

#include "runtime/core/SceneObject.h"
#include "runtime/tween/SceneTweens.h"

namespace quarn {

void ScaleButton::grow() {
    // Skips only the tween: callers set their flags regardless, so a later shrink() still runs.
    if (!isInteractable()) return;
    rt::SceneTweens::scale(owner(), kPressedScale, kScaleSeconds);
}

void ScaleButton::shrink() { rt::SceneTweens::scale(owner(), 1.0f, kScaleSeconds); }

void ScaleButton::onPointerDown(rt::PointerEvent& e) {
    rt::Button::onPointerDown(e);
    if (enlarged || pressed) return;
    grow();
    enlarged = true;
    pressed = true;
}

void ScaleButton::onPointerUp(rt::PointerEvent& e) {
    rt::Button::onPointerUp(e);
    // After the pointer leaves mid-press only pressed is set, and the release must still clear it.
    if (!enlarged && !pressed) return;
    shrink();
    enlarged = false;
    pressed = false;
}

void ScaleButton::onPointerExit(rt::PointerEvent& e) {
    rt::Button::onPointerExit(e);
    if (!enlarged) return;
    shrink();
    enlarged = false;
}

void ScaleButton::onPointerEnter(rt::PointerEvent& e) {
    rt::Button::onPointerEnter(e);
    if (enlarged || !pressed) return;
    grow();
    enlarged = true;
}

}  // namespace quarn
