#include "runtime/ui/controls/Button.h"

#include "runtime/core/Engine.h"
#include "runtime/ui/UiService.h"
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
    if (UiService* s = UiService::current()) s->wakeAt(*this, *this, flashUntil_.value);
}

void Button::onDisable() {
    flashing_ = false;
    Selectable::onDisable();
}

void Button::onUiWake() {
    if (flashing_.value) {
        // Woken for something else while flashing: the flash's own wake-up is still to come.
        if (Engine::current().clocks().unscaledTime() < flashUntil_.value) return;
        flashing_ = false;
        evaluateAndTransition(true);
        return;
    }
    Selectable::onUiWake();
}

}  // namespace quarn::rt
