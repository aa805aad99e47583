#include "runtime/ui/controls/Button.h"

#include "runtime/core/Engine.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::rt {

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick_.invoke();
}

void Button::onPointerClick(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    press();
}

void Button::onSubmit(PointerEvent&) {
    press();
    // The click may have disabled the button or taken interaction away: then there is nothing to show.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    doStateTransition(SelectionState::Pressed);
    flashing_ = true;
    flashUntil_ = Engine::current().clocks().unscaledTime() + fadeDuration_;
}

void Button::onDisable() {
    flashing_ = false;
    Selectable::onDisable();
}

void Button::onLateUpdate() {
    if (flashing_.value) {
        if (Engine::current().clocks().unscaledTime() < flashUntil_.value) return;
        flashing_ = false;
        evaluateAndTransition(true);
        return;
    }
    Selectable::onLateUpdate();
}

}  // namespace quarn::rt
