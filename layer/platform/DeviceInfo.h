#pragma once
// Device facts and actions for scripts: model, id, OS version, vibration and the clipboard. A plain class that
// scripts may construct (it has no state); the operations are static and go to the Android side on every
// platform.
#include <cstdint>
#include <string>

namespace quarn {

class DeviceInfo {
public:
    DeviceInfo() = default;

    // The engine's device model string.
    static std::string deviceModel();
    static std::string deviceId();
    // The Java side's integer as decimal digits ("28").
    static std::string operateSystemVersion();
    static void vibrate(std::int64_t time, std::int32_t amplitude);
    static void setClipText(const std::string& text);
};

}  // namespace quarn
