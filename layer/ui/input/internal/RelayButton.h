#pragma once
// A button whose engine-called pointer handlers go to script-visible PascalCase ones, so that a derived button
// may name a script event after an engine handler (MaskButton's onPointerUp). The derived button runs the
// button's own handling itself (rt::Button::onPointerUp(e), ...) and then its own steps.

#include "runtime/ui/controls/Button.h"

namespace quarn::detail {

class RelayButton : public rt::Button {
public:
    virtual void OnPointerDown(rt::PointerEvent& e) = 0;
    virtual void OnPointerUp(rt::PointerEvent& e) = 0;
    virtual void OnPointerEnter(rt::PointerEvent& e) = 0;
    virtual void OnPointerExit(rt::PointerEvent& e) = 0;

    void onPointerDown(rt::PointerEvent& e) final { OnPointerDown(e); }
    void onPointerUp(rt::PointerEvent& e) final { OnPointerUp(e); }
    void onPointerEnter(rt::PointerEvent& e) final { OnPointerEnter(e); }
    void onPointerExit(rt::PointerEvent& e) final { OnPointerExit(e); }
};

}  // namespace quarn::detail
