#include "layer/ui/input/MaskButton.h"

namespace quarn {

void MaskButton::OnPointerDown(rt::PointerEvent& e) { rt::Button::onPointerDown(e); }

void MaskButton::OnPointerUp(rt::PointerEvent& e) {
    rt::Button::onPointerUp(e);
    onPointerUp.invoke();
}

void MaskButton::OnPointerEnter(rt::PointerEvent& e) {
    rt::Button::onPointerEnter(e);
    is_exit = false;
}

void MaskButton::OnPointerExit(rt::PointerEvent& e) {
    rt::Button::onPointerExit(e);
    is_exit = true;
}

void MaskButton::onDestroy() {
    onPointerUp = {};
    rt::Button::onDestroy();
}

}  // namespace quarn
