#pragma once
// The platform folder's classes for scripts: the SDK result queue QelSDKManager (with its singleton accessor)
// and the device services DeviceInfo, UpdateApp, AndroidJavaQuitManager, CrashReportManager and PushManager.
// The Android bridges stay hidden from scripts.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerPlatformClasses(rt::ClassRegistry& registry);

}  // namespace quarn
