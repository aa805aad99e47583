#pragma once
// A button that also reports every release (onRelease), wherever the pointer is, and remembers whether the
// pointer has left it (pointerOutside), so that a script can tell a release inside the button from one outside.
// The button's click is unchanged: a release over it fires onClick as well.

#include "runtime/script/ScriptEvent.h"
#include "runtime/ui/controls/Button.h"

namespace quarn {

class MaskButton : public rt::Button {
    QUARN_OBJECT(MaskButton, rt::Button)
public:
    MaskButton() = default;

    // Each runs the button's own handling first.
    void onPointerUp(rt::PointerEvent& e) override;
    void onPointerEnter(rt::PointerEvent& e) override;
    void onPointerExit(rt::PointerEvent& e) override;

    void onDestroy() override;

    rt::ScriptEvent<> onRelease;
    // True while the pointer is outside the button since it last left it.
    bool pointerOutside = false;
};

}  // namespace quarn
