#include "runtime/input/Gyroscope.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace quarn::rt {

void Gyroscope::setSupported(bool supported) noexcept {
    supported_ = supported;
    if (!supported) enabled_ = false;
}

void Gyroscope::setUpdateInterval(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        throw std::invalid_argument("gyroscope update interval must be a positive number of seconds, not " +
                                    std::to_string(seconds));
    }
    updateInterval_ = seconds;
}

}  // namespace quarn::rt
