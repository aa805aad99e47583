#pragma once
// Spins its object about its own z axis by a fixed angle every frame (per frame, not per second).
#include "runtime/core/Component.h"
#include "runtime/math/Vector3.h"

namespace quarn {

class TweenRotation : public rt::Component {
    QUARN_OBJECT(TweenRotation, rt::Component)
public:
    TweenRotation() = default;

    // Degrees turned every frame: at 60 frames a second the default makes 300 degrees a second.
    float rotateZ = -5;

    void onUpdate() override;

private:
    rt::Vector3 turn_{0, 0, 0};  // the per-frame turn (0, 0, rotateZ)
};

}  // namespace quarn
