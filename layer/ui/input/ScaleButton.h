#pragma once
// A button that grows to 1.1 times its size while pressed: it shrinks back when the pointer leaves during the
// press, grows again when it comes back, and shrinks on release. The scale changes are 0.1 s tweens with the
// tween service's default easing; the button's click is unchanged.

#include "layer/ui/input/internal/Transient.h"
#include "runtime/ui/controls/Button.h"

namespace quarn {

class ScaleButton : public rt::Button {
    QUARN_OBJECT(ScaleButton, rt::Button)
public:
    static constexpr float kPressedScale = 1.1f;
    static constexpr float kScaleSeconds = 0.1f;

    ScaleButton() = default;

    // Script-visible handlers; each runs the button's own handling first.
    void OnPointerDown(rt::PointerEvent& e);
    void OnPointerUp(rt::PointerEvent& e);
    void OnPointerEnter(rt::PointerEvent& e);
    void OnPointerExit(rt::PointerEvent& e);

    void onPointerDown(rt::PointerEvent& e) override { OnPointerDown(e); }
    void onPointerUp(rt::PointerEvent& e) override { OnPointerUp(e); }
    void onPointerEnter(rt::PointerEvent& e) override { OnPointerEnter(e); }
    void onPointerExit(rt::PointerEvent& e) override { OnPointerExit(e); }

    // Shown enlarged / a press is in progress. Not visible to scripts.
    detail::Transient<bool> is_scale;
    detail::Transient<bool> is_down;

private:
    // Tweens the local scale to 1.1 (only while the button is interactable) or back to 1. Earlier scale tweens
    // are left running.
    void Grow();
    void Shrink();
};

}  // namespace quarn
