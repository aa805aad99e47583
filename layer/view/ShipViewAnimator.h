#pragma once
// The ship panel that moves itself while it is dragged: each drag step adds the pointer's movement, in screen
// pixels and not converted for the canvas scale, to the panel's anchored position. Everything else is
// ShipViewPanel's.

#include "layer/view/ShipViewPanel.h"

namespace quarn {

class ShipViewAnimator final : public ShipViewPanel {
    QUARN_OBJECT(ShipViewAnimator, ShipViewPanel)
public:
    ShipViewAnimator() = default;

    void onDrag(rt::PointerEvent& e) override;
};

}  // namespace quarn
