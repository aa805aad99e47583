#pragma once
// A clickable control: a click (released over the button it went down on, left button or touch) or a submit
// raises onClick, as long as the button is active, enabled and interactable; a button that is not interactable
// does nothing. Submit also shows the pressed state for a moment (fadeDuration of unscaled time).
//
// Extending: onPointerClick and onSubmit are virtual like the Selectable handlers. A derived button calls
// Button::onPointerClick(e) (or press()) for the ordinary click and adds its own steps after it, or leaves the
// call out to swallow the click (a button that must not click at the end of a drag).

#include "runtime/core/EventHandlers.h"
#include "runtime/core/Transient.h"
#include "runtime/script/ScriptEvent.h"
#include "runtime/ui/controls/Selectable.h"

namespace quarn::rt {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
    QUARN_OBJECT(Button, Selectable)
public:
    // No arguments; scripts add listeners to it.
    using ClickEvent = ScriptEvent<>;

    Button() = default;

    ClickEvent& onClick() noexcept { return onClick_; }
    void setOnClick(const ClickEvent& event) { onClick_ = event; }

    // What a click does: raises onClick if the button is active, enabled and interactable.
    void press();

    // How long submit shows the pressed state, in seconds of unscaled time.
    float fadeDuration() const noexcept { return fadeDuration_; }
    void setFadeDuration(float seconds) { fadeDuration_ = seconds < 0.0f ? 0.0f : seconds; }

    void onPointerClick(PointerEvent& e) override;
    void onSubmit(PointerEvent& e) override;

    void onDisable() override;
    // Ends submit's pressed look when its time is up (a timed wake-up), else as Selectable.
    void onUiWake() override;

private:
    ClickEvent onClick_;
    float fadeDuration_ = 0.1f;
    // Submit's pressed look, shown until this unscaled time.
    Transient<bool> flashing_;
    Transient<double> flashUntil_;
};

}  // namespace quarn::rt
