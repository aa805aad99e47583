/*
 * Reads the gyroscope each frame and either sways the object around a stored starting rotation or
 * copies the attitude onto it. onFirstFrame must run first, because sway clamps and eases against
 * the rotation it stores.
 */
#include "layer/view/MainCameraRotate.h"

#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"

namespace quarn {

namespace {
rt::Gyroscope& gyroscope() { return rt::Engine::current().service<rt::InputService>().gyro(); }

// Magnitude clamped to `limit`, sign kept (0 stays 0).
float clampRate(float v, float limit) { return std::copysign(rt::clamp(std::fabs(v), 0.0f, limit), v); }
}  // namespace

void MainCameraRotate::onFirstFrame() {
    initRotation_ = owner().localRotation();
    gyroscope().setEnabled(true);
}

void MainCameraRotate::onUpdate() {
    const rt::Gyroscope& g = gyroscope();
    if (!g.enabled()) return;
    if (needBack) {
        sway();
    } else if (gyroscopeSphere) {
        owner().setLocalRotation(g.attitude() * kAttitudeTurn);
    }
}

void MainCameraRotate::sway() {
    rt::SceneObject& o = owner();
    const rt::Vector3 r = gyroscope().rotationRateUnbiased();
    // With the default limit of pi, a rate of -4 becomes about -3.14, and a rate of 2 stays 2.
    vertRotateRate_ = clampRate(reverseX ? r.x : -r.x, maxRotateRate);
    horiRotateRate_ = clampRate(reverseY ? r.y : -r.y, maxRotateRate);
    // The rates are taken as degrees for this one frame.
    const float a = vertRotateRateScale * vertRotateRate_;
    const float b = horiRotateRateScale * horiRotateRate_;
    rt::Quaternion q = o.localRotation() * rt::Quaternion::euler(a, b, 0.0f);
    const rt::Quaternion init = initRotation_;
    // A starting x of 0.1 with xRange 0.05 allows 0.05 to 0.15. z and w are not clamped, and
    // normalising rescales all four components, so x and y can shift slightly afterwards.
    q.x = rt::clamp(q.x, init.x - xRange, init.x + xRange);
    q.y = rt::clamp(q.y, init.y - yRange, init.y + yRange);
    // The clamp leaves the quaternion off unit length.
    o.setLocalRotation(rt::Quaternion::normalize(q));
    o.setLocalRotation(rt::Quaternion::slerp(o.localRotation(), init, restoreRate + restoreRate * factor));
}

}  // namespace quarn
