#pragma once
// A button that also reports every release (onPointerUp), wherever the pointer is, and remembers whether the
// pointer has left it (is_exit), so that a script can tell a release inside the button from one outside. The
// button's click is unchanged: a release over it fires onClick as well.

#include "layer/ui/input/internal/RelayButton.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class MaskButton : public detail::RelayButton {
    QUARN_OBJECT(MaskButton, rt::Button)
public:
    MaskButton() = default;

    void OnPointerDown(rt::PointerEvent& e) override;
    void OnPointerUp(rt::PointerEvent& e) override;
    void OnPointerEnter(rt::PointerEvent& e) override;
    void OnPointerExit(rt::PointerEvent& e) override;

    void onDestroy() override;

    rt::ScriptEvent<> onPointerUp;
    // True while the pointer is outside the button since it last left it.
    bool is_exit = false;
};

}  // namespace quarn
