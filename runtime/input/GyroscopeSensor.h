#pragma once
// The seam through which a device back end supplies the gyroscope: a phone's motion sensor, or any other source
// of real readings. The input service polls it once per frame, in its Input phase, while the gyroscope is
// switched on; without a sensor (headless runs) the readings are whatever was injected.

#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

class GyroscopeSensor {
public:
    // One sample of the device's motion, in the units of Gyroscope.
    struct Reading {
        Quaternion attitude = Quaternion::identity();
        Vector3 rotationRate;
        Vector3 rotationRateUnbiased;
        Vector3 gravity{0.0f, 0.0f, -1.0f};
        Vector3 userAcceleration;
    };

    virtual ~GyroscopeSensor() = default;

    // Whether the device has a gyroscope at all.
    virtual bool present() const = 0;
    // Starts or stops the sensor; returns whether it runs afterwards (false where it cannot be started).
    virtual bool setRunning(bool running) = 0;
    // The latest sample; false when there is none yet (the previous readings then stay).
    virtual bool read(Reading& out) = 0;
};

}  // namespace quarn::rt
