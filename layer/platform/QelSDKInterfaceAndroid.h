#pragma once
// The object-passing variant of the Android SDK bridge: its login, user-info and bind calls pass the listener
// class handle (Java receives the java.lang.Class of "com.orin.sdk.qel.QelCallback"). Nothing in the layer
// calls it; its state is its own, separate from QelSDKAndroid's.
#include <string>

#include "runtime/java/JavaClass.h"
#include "runtime/java/JavaObject.h"

namespace quarn {

class QelSDKInterfaceAndroid {
public:
    // A class handle on "com.orin.sdk.qel.QelCallback" (not a proxy: Java cannot call these methods). The
    // methods forward the SDK's callback names to QelSDKManager.Instance the way the SDK means them.
    class QelSDKAndroidListener {
    public:
        static constexpr const char* kClass = "com.orin.sdk.qel.QelCallback";
        QelSDKAndroidListener() : javaClass(kClass) {}

        void loginSuccess(const std::string& token);
        void loginFailed(const std::string& token);
        void fastLoginSuccess(const std::string& token);
        // The same record as for a success.
        void fastLoginFailed(const std::string& token);
        void registerSuccess(const std::string& token);
        void quickRegisterSuccess(const std::string& token);
        void switchUserAccount(const std::string& flag);
        void signOutNowPlayer();
        // The SDK's other callbacks; none of them has a result for the scripts.
        void registerFailed(const std::string&) {}
        void quickRegisterFailed(const std::string&) {}
        void bindEmailSuccess() {}
        void bindEmailFailed(const std::string&) {}
        void bindAccountSuccess(const std::string&) {}
        void bindAccountFailed(const std::string&) {}
        void modifyPasswordSuccess() {}
        void modifyPasswordFailed(const std::string&) {}
        void retrievePasswordSuccess() {}
        void retrievePasswordFailed(const std::string&) {}
        void bindUserAccount(const std::string&) {}
        void authVerifySuccess() {}
        void authVerifyFailed() {}

        rt::JavaClass javaClass;
    };

    // "com.qel.sdk.QelSDK".Instance().
    static rt::JavaObject getJavaObject();
    static rt::JavaObject getQelManagerInstance();
    static rt::JavaObject getContext();
    static rt::JavaObject getConfig();
    static rt::JavaObject getConfigManagerInstance();
    // Made at first use of the class (the one listener every _Object call passes).
    static QelSDKAndroidListener& listener();

    // Fetches the current activity and lets it go again; nothing else.
    static void initSdk();
    static void callLogin();
    static void callUserInfo();
    static void callUserBind();
    static void callAuthentica() {}
    static std::string getToken();
    static std::string getUserInfo();
    static std::string authVerification();
    static std::string isBindState();
    static std::string getLoginType();
    static void setConfig(const std::string& url, const std::string& secretAccessKeyId,
                          const std::string& secretAccessKey, double apiVersion, const std::string& gameId,
                          const std::string& wechatAppId, const std::string& appSecretWx,
                          const std::string& qqLoginAppId, int localEnviron, const std::string& faceBookAppId,
                          const std::string& googleAppId);
    // "OpenPersonalCenter" on the object from getJavaObject().
    static void openPersonalCenter();

private:
    static inline rt::JavaObject activity;
    static inline rt::JavaObject qelManagerInstance;
};

}  // namespace quarn
