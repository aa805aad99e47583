#pragma once

namespace quarn {

// Device services on iOS: there are none in this build, only the class.
class DeviceInfoIOS {
public:
    DeviceInfoIOS() = default;
};

}  // namespace quarn
