#pragma once
// The Android bridge that QelSDKManager commands: static calls on the SDK manager object
// ("com.orin.sdk.qel.QelManager") through the Java bridge, and the listener the SDK reports to. Java
// exceptions and missing classes or methods reach the caller as errors; nothing is caught here. Main thread.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/java/JavaObject.h"
#include "runtime/java/JavaProxy.h"

namespace quarn {

class QelSDKAndroid {
public:
    // The SDK's callback interface "com.orin.sdk.qel.IQelCallBack", implemented in C++: its methods run on the
    // SDK's threads and only hand results to the queue of QelSDKManager.
    class CBListener : public rt::JavaProxy {
    public:
        static constexpr const char* kInterface = "com.orin.sdk.qel.IQelCallBack";
        CBListener() : rt::JavaProxy(kInterface) {}
        // loginSuccess(token) -> a login-success record; signOutNowPlayer() -> a sign-out record; anything else,
        // toString() included, does nothing.
        rt::JavaValue invoke(std::string_view method, const std::vector<rt::JavaValue>& args) override;
    };

    // The current activity and the SDK manager object, fetched on first use and kept for the process.
    static rt::JavaObject getContext();
    static rt::JavaObject getQelManagerInstance();
    // A new "com.orin.sdk.qel.constant.Config", and the config manager.
    static rt::JavaObject getConfig();
    static rt::JavaObject getConfigManagerInstance();

    // Hands the SDK a new listener proxy ("setLisnerStatic"); each call makes another one.
    static void initSdk();
    static void callLogin();
    static void logOut();
    static void callUserInfo();
    static void callUserBind();
    static void callAuthentica() {}
    static std::string getToken();
    static std::string getUserInfo();
    // The SDK's "isAutherVerifica".
    static std::string authVerification();
    static std::string isBindState();
    static std::string getLoginType();
    static void setConfig(const std::string& url, const std::string& secretAccessKeyId,
                          const std::string& secretAccessKey, double apiVersion, const std::string& gameId,
                          const std::string& wechatAppId, const std::string& appSecretWx,
                          const std::string& qqLoginAppId, int localEnviron, const std::string& faceBookAppId,
                          const std::string& googleAppId);
    // The same call as callUserInfo().
    static void openPersonalCenter() { callUserInfo(); }

private:
    static inline rt::JavaObject activity;
    static inline rt::JavaObject qelManagerInstance;
};

}  // namespace quarn
