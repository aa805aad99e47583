#pragma once
// The device's gyroscope and motion sensor, as the input service reports them. On a headless device the
// readings are whatever was last injected; they do not depend on `enabled`, which only records whether a
// component switched the sensor on (switching on fails quietly on a device without one, as on a phone). Where a
// device back end attached a GyroscopeSensor (InputService::setGyroscopeSensor), presence and switching on are
// the sensor's, and while it is on its readings replace the injected ones in every frame it reports one.
//
// Units: attitude is a unit quaternion; rotation rates are radians per second about the device axes;
// gravity and userAcceleration are in g (a device lying face up at rest reads gravity (0, 0, -1)).

#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

class GyroscopeSensor;

class Gyroscope {
public:
    // Whether the device has a gyroscope at all. The headless device has one unless setSupported(false).
    bool supported() const;
    // Simulates a device with or without a gyroscope; removing it also switches it off.
    void setSupported(bool supported);

    bool enabled() const noexcept { return enabled_; }
    // Switching on only takes where the device has a gyroscope; enabled() tells whether it did.
    void setEnabled(bool enabled);

    Quaternion attitude() const noexcept { return attitude_; }
    Vector3 rotationRate() const noexcept { return rotationRate_; }
    Vector3 rotationRateUnbiased() const noexcept { return rotationRateUnbiased_; }
    Vector3 gravity() const noexcept { return gravity_; }
    Vector3 userAcceleration() const noexcept { return userAcceleration_; }

    // Seconds between sensor updates (reported only; the headless sensor updates when values are injected).
    double updateInterval() const noexcept { return updateInterval_; }
    // Throws std::invalid_argument unless the interval is a positive finite number of seconds.
    void setUpdateInterval(double seconds);

private:
    friend class InputService;
    GyroscopeSensor* sensor_ = nullptr;  // owned by the input service
    bool supported_ = true;
    bool enabled_ = false;
    Quaternion attitude_ = Quaternion::identity();
    Vector3 rotationRate_;
    Vector3 rotationRateUnbiased_;
    Vector3 gravity_{0.0f, 0.0f, -1.0f};
    Vector3 userAcceleration_;
    double updateInterval_ = 1.0 / 60.0;
};

}  // namespace quarn::rt
