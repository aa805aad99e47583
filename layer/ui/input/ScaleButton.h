#pragma once
// A button that grows to 1.1 times its size while pressed: it shrinks back when the pointer leaves during the
// press, grows again when it comes back, and shrinks on release. The scale changes are 0.1 s tweens with the
// tween service's default easing; the button's click is unchanged.

#include "runtime/core/Transient.h"
#include "runtime/ui/controls/Button.h"

namespace quarn {

class ScaleButton : public rt::Button {
    QUARN_OBJECT(ScaleButton, rt::Button)
public:
    static constexpr float kPressedScale = 1.1f;
    static constexpr float kScaleSeconds = 0.1f;

    ScaleButton() = default;

    // Each runs the button's own handling first.
    void onPointerDown(rt::PointerEvent& e) override;
    void onPointerUp(rt::PointerEvent& e) override;
    void onPointerEnter(rt::PointerEvent& e) override;
    void onPointerExit(rt::PointerEvent& e) override;

    // Shown enlarged / a press is in progress. Not visible to scripts.
    rt::Transient<bool> enlarged;
    rt::Transient<bool> pressed;

private:
    // Tweens the local scale to 1.1 (only while the button is interactable) or back to 1. Earlier scale tweens
    // are left running.
    void grow();
    void shrink();
};

}  // namespace quarn
