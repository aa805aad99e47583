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
    flash_.until = Engine::current().clocks().unscaledTime() + fadeDuration_;
}

void Button::onDisable() {
    flash_.until = -1.0;
    Selectable::onDisable();
}

void Button::onLateUpdate() {
    if (flash_.until >= 0.0) {
        if (Engine::current().clocks().unscaledTime() < flash_.until) return;
        flash_.until = -1.0;
        evaluateAndTransition(true);
        return;
    }
    Selectable::onLateUpdate();
}

}  // namespace quarn::rt
