#pragma once
// The push-notification entry for scripts; this build has no push service, so it does nothing.
#include <string>

namespace quarn {

class PushManager {
public:
    // The Java class a push service would use; not used.
    static constexpr const char* kJavaClassName = "com.veltor.push.MainActivity";

    static void initPushSdk() {}
    static void registerPush() {}
    // Always "", never nil.
    static std::string getToken() { return {}; }
};

}  // namespace quarn
