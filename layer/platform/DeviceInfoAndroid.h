#pragma once
// The Android side of the device services: static calls into "com.qel.deviceinfo.DeviceInfo" (a new class
// handle for every call). Vibration and the clipboard need the current activity, read once from the engine's
// player class; without one they do nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/java/JavaClass.h"
#include "runtime/java/JavaObject.h"

namespace quarn {

class DeviceInfoAndroid {
public:
    static constexpr const char* kJavaClass = "com.qel.deviceinfo.DeviceInfo";

    static std::string id();
    static std::int32_t operateSystemVersion();
    static void shakePhone(std::int64_t time, std::int32_t amplitude);
    static void setClipText(const std::string& text);

    // For tests: forgets the cached player class and activity.
    static void forgetActivity();

private:
    // True when the activity is there (fetched now if it was missing).
    static bool haveActivity();

    static inline std::optional<rt::JavaClass> playerClass;
    static inline rt::JavaObject activity;
};

}  // namespace quarn
