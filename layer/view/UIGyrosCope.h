#pragma once
// Sets its object's world rotation from the device attitude every frame, converted for a UI held upright: with
// e the attitude's Euler angles, the rotation becomes Rx(90) x Euler(-e.x, -e.y, e.z). Whether the device has a
// gyroscope is read once, before the first frame, when the gyroscope is also switched on; without one the
// component does nothing. Placed by scene files only.

#include "runtime/core/Component.h"
#include "runtime/core/Transient.h"

namespace quarn {

class UIGyrosCope final : public rt::Component {
    QUARN_OBJECT(UIGyrosCope, rt::Component)
public:
    UIGyrosCope() = default;

    bool hasGyroscope() const noexcept { return gyinfo_.value; }

    void onFirstFrame() override;
    void onUpdate() override;

private:
    rt::Transient<bool> gyinfo_;
};

}  // namespace quarn
