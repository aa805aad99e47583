#pragma once
// Turns its object, usually a camera, with the device's gyroscope. Chosen every frame by need_back:
//
// - Sway mode (need_back true): the unbiased rotation rate (x, and y, each negated unless its reverse_ flag is
//   set, and clamped to magnitude maxRotateRate) turns the object in its own frame by that many degrees for the
//   frame, scaled by vertRotateRateScale about x and horiRotateRateScale about y; the rotation quaternion's x and
//   y components are then clamped to xRange and yRange around the starting rotation's and the quaternion is
//   normalised; finally the rotation eases back toward the starting rotation by restoreRate x (1 + factor) of the
//   remaining angle (5.5 % with the defaults).
// - Attitude mode (need_back false): while gyroscope_sphere is set, the object's local rotation becomes the
//   device attitude x (0, 0, 1, 0).
//
// The starting rotation is the local rotation before the first frame, when the gyroscope is also switched on.
// Nothing happens in a frame in which the gyroscope is not on (a device without one). Steps are per frame, not
// scaled by the frame time.

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/math/MathUtil.h"
#include "runtime/math/Quaternion.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn {

class MainCameraRotate final : public rt::Component {
    QUARN_OBJECT(MainCameraRotate, rt::Component)
public:
    MainCameraRotate() = default;

    float vertRotateRateScale = 1.0f;  // multiplier for the turn about the local x axis
    float horiRotateRateScale = 1.0f;  // multiplier for the turn about the local y axis
    float restoreRate = 0.05f;         // spring-back strength per frame
    float factor = 0.1f;               // extra share of restoreRate
    float maxRotateRate = rt::kPi;     // limit on the magnitude of each rate component
    bool needBack = false;             // true: sway mode; false: attitude mode
    bool reverseX = true;              // true: the rate's x as it is; false: negated
    bool reverseY = true;              // true: the rate's y as it is; false: negated
    bool needReverse = false;          // kept for scripts; never read here
    rt::Ref<rt::SceneObject> gyroscopeSphere;  // attitude mode runs only while this is set
    float xRange = 0.05f;  // allowed deviation of the quaternion's x from the starting rotation's
    float yRange = 0.03f;  // the same for y

    static constexpr rt::Quaternion kAttitudeTurn{0.0f, 0.0f, 1.0f, 0.0f};

    // The local rotation taken before the first frame.
    rt::Quaternion initRotation() const noexcept { return initRotation_.value; }
    // This frame's clamped rates.
    float vertRotateRate() const noexcept { return vertRotateRate_.value; }
    float horiRotateRate() const noexcept { return horiRotateRate_.value; }

    void onFirstFrame() override;
    void onUpdate() override;

private:
    void sway();

    rt::Transient<rt::Quaternion> initRotation_;
    rt::Transient<float> vertRotateRate_;
    rt::Transient<float> horiRotateRate_;
};

}  // namespace quarn
