#pragma once
// Places a UI element once over the on-screen position of a 3D object, each time startTrace() is called:
// the target's world position is projected with targetCamera and turned into a point in the canvas's space
// (for every canvas render mode), which becomes the element's local position plus offset. That is right when
// the element is a direct child of the canvas. Main thread only.

#include "layer/ui/chart/ScreenFollower.h"

namespace quarn {

class PosConvertHelper : public ScreenFollower {
    QUARN_OBJECT(PosConvertHelper, ScreenFollower)
public:
    PosConvertHelper() = default;

    // Resolves targetCamera and canvas (logging "targetCamera is null" or "no canvas in parent" and stopping
    // there), then places the element once. Without a target nothing moves; without an element it throws
    // rt::EngineError.
    void startTrace();
};

}  // namespace quarn
