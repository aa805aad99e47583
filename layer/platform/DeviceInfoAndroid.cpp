/*
 * Turns device requests into static Java calls; vibration and the clipboard first pass through
 * haveActivity(), which fills the cache they share.
 */
#include "layer/platform/DeviceInfoAndroid.h"

#include "layer/platform/internal/JavaSide.h"
#include "runtime/java/JavaValue.h"

namespace quarn {

using rt::JavaType;

bool DeviceInfoAndroid::haveActivity() {
    if (!playerClass) playerClass = detail::playerClass();
    // An empty activity is not remembered as a final answer: the next call reads it again, reusing
    // the player class already held.
    if (!activity) activity = detail::readActivity(*playerClass);
    return static_cast<bool>(activity);
}

void DeviceInfoAndroid::forgetActivity() {
    // Both go together, so the next haveActivity() starts again from the class lookup.
    playerClass.reset();
    activity = rt::JavaObject();
}

std::string DeviceInfoAndroid::id() {
    return rt::JavaClass(kJavaClass).callStatic("getUUID", JavaType::String).asString();
}

std::int32_t DeviceInfoAndroid::operateSystemVersion() {
    return rt::JavaClass(kJavaClass).callStatic("GetOperateSystemVer", JavaType::Int).asInt();
}

void DeviceInfoAndroid::shakePhone(std::int64_t time, std::int32_t amplitude) {
    // Checked first because the activity is the Java method's first argument.
    if (!haveActivity()) return;
    // A Java long even when the time would fit an int.
    rt::JavaClass(kJavaClass).callStatic("ShakePhoneFunc", JavaType::Void,
                                         {activity, static_cast<long long>(time), static_cast<int>(amplitude)});
}

void DeviceInfoAndroid::setClipText(const std::string& text) {
    if (!haveActivity()) return;
    rt::JavaClass(kJavaClass).callStatic("SetClipText", JavaType::Void, {activity, text});
}

}  // namespace quarn
