/*
 * Keeps the on/off state in step with the device's presence and, where a sensor is attached, with
 * whether it really started.
 */
#include "runtime/input/Gyroscope.h"

#include "runtime/input/GyroscopeSensor.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace quarn::rt {

bool Gyroscope::supported() const { return supported_ && (!sensor_ || sensor_->present()); }

void Gyroscope::setSupported(bool supported) {
    supported_ = supported;
    if (!supported) setEnabled(false);
}

void Gyroscope::setEnabled(bool enabled) {
    const bool on = enabled && supported();
    // A sensor already off is not stopped again. When setRunning reports a failed start, enabled_
    // ends up false.
    if (sensor_ && (on || enabled_)) {
        enabled_ = sensor_->setRunning(on) && on;
    } else {
        enabled_ = on;
    }
}

void Gyroscope::setUpdateInterval(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        throw std::invalid_argument("gyroscope update interval must be a positive number of seconds, not " +
                                    std::to_string(seconds));
    }
    updateInterval_ = seconds;
}

}  // namespace quarn::rt
