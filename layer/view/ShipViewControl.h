#pragma once
// The ship panel that leaves its position to scripts while it is dragged: each drag step fires onDrag with the
// pointer's movement (x, y in screen pixels) and the panel stays where it is. Everything else is
// ShipViewPanel's; the end of a drag records the anchored position, which scripts may have changed, as where the
// return animation starts.

#include "layer/view/ShipViewPanel.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class ShipViewControl final : public ShipViewPanel {
    QUARN_OBJECT(ShipViewControl, ShipViewPanel)
public:
    // The drag-step event: two floats.
    class DragableItemEvent : public rt::ScriptEvent<float, float> {};

    ShipViewControl() = default;

    DragableItemEvent& onDragEvent() noexcept { return dragEvent_; }
    // Shares the given event's listener list, as a script's assignment does.
    void setOnDragEvent(const rt::ScriptEvent<float, float>& e) { dragEvent_.shareFrom(e); }

    void onDrag(rt::PointerEvent& e) override;

private:
    DragableItemEvent dragEvent_;
};

}  // namespace quarn
