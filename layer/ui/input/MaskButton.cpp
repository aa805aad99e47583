/*
 * Adds a release event and an outside flag to the engine button, whose own handling runs ahead of
 * each addition.
 */
#include "layer/ui/input/MaskButton.h"

namespace quarn {

void MaskButton::onPointerUp(rt::PointerEvent& e) {
    rt::Button::onPointerUp(e);
    // pointerOutside is left unchanged here, so listeners can still read it.
    onRelease.invoke();
}

void MaskButton::onPointerEnter(rt::PointerEvent& e) {
    rt::Button::onPointerEnter(e);
    pointerOutside = false;
}

void MaskButton::onPointerExit(rt::PointerEvent& e) {
    rt::Button::onPointerExit(e);
    pointerOutside = true;
}

void MaskButton::onDestroy() {
    onRelease = {};
    rt::Button::onDestroy();
}

}  // namespace quarn
