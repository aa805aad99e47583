#include "layer/ui/input/ScaleButton.h"

#include "runtime/core/SceneObject.h"
#include "runtime/tween/SceneTweens.h"

namespace quarn {

void ScaleButton::Grow() {
    if (!isInteractable()) return;
    rt::SceneTweens::scale(owner(), kPressedScale, kScaleSeconds);
}

void ScaleButton::Shrink() { rt::SceneTweens::scale(owner(), 1.0f, kScaleSeconds); }

void ScaleButton::OnPointerDown(rt::PointerEvent& e) {
    rt::Button::onPointerDown(e);
    if (is_scale || is_down) return;
    Grow();
    is_scale = true;
    is_down = true;
}

void ScaleButton::OnPointerUp(rt::PointerEvent& e) {
    rt::Button::onPointerUp(e);
    if (!is_scale && !is_down) return;
    Shrink();
    is_scale = false;
    is_down = false;
}

void ScaleButton::OnPointerExit(rt::PointerEvent& e) {
    rt::Button::onPointerExit(e);
    if (!is_scale) return;
    Shrink();
    is_scale = false;
}

void ScaleButton::OnPointerEnter(rt::PointerEvent& e) {
    rt::Button::onPointerEnter(e);
    if (is_scale || !is_down) return;
    Grow();
    is_scale = true;
}

}  // namespace quarn
