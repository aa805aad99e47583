#pragma once
// A button that ignores clicks and submits while its `dragging` flag is set, so that an item that can be both
// clicked and dragged does not fire its click at the end of a drag (the rankable layout item sets the flag).
// Everything else (press visuals, hover) is the ordinary button's.

#include "runtime/ui/controls/Button.h"

namespace quarn {

class DragConflictButton : public rt::Button {
    QUARN_OBJECT(DragConflictButton, rt::Button)
public:
    DragConflictButton() = default;

    bool dragging = false;

    void onPointerClick(rt::PointerEvent& eventData) override;
    void onSubmit(rt::PointerEvent& eventData) override;
};

}  // namespace quarn
