/*
 * Forwards device requests to DeviceInfoAndroid without a platform check; only the model comes
 * from the engine settings instead.
 */
#include "layer/platform/DeviceInfo.h"

#include "layer/platform/DeviceInfoAndroid.h"
#include "runtime/core/Engine.h"
#include "runtime/core/RuntimeSettings.h"

namespace quarn {

std::string DeviceInfo::deviceModel() {
    rt::Engine* engine = rt::Engine::tryCurrent();
    // Without a current engine this is the model string of default-constructed settings.
    return engine ? engine->settings().deviceModel : rt::RuntimeSettings{}.deviceModel;
}

std::string DeviceInfo::deviceId() { return DeviceInfoAndroid::id(); }

std::string DeviceInfo::operateSystemVersion() { return std::to_string(DeviceInfoAndroid::operateSystemVersion()); }

void DeviceInfo::vibrate(std::int64_t time, std::int32_t amplitude) { DeviceInfoAndroid::shakePhone(time, amplitude); }

void DeviceInfo::setClipText(const std::string& text) { DeviceInfoAndroid::setClipText(text); }

}  // namespace quarn
