/*
 * Sends SDK commands as Java method calls looked up by name and turns the two callbacks it handles
 * into records for QelSDKManager. Commands go through getQelManagerInstance(), which on first use
 * reads the activity and asks Java for the manager object. initSdk() registers the listener; login
 * results then come back through CBListener::invoke(), not as return values. setConfig() takes its
 * own path through a Config object and the config manager.
 */
#include "layer/platform/QelSDKAndroid.h"

#include <memory>

#include "layer/platform/QelSDKManager.h"
#include "layer/platform/internal/JavaSide.h"
#include "runtime/java/JavaClass.h"
#include "runtime/java/JavaValue.h"

namespace quarn {

using rt::JavaType;

// The name must match exactly, case included; other names fall through both tests. Java gets an
// empty JavaValue on every path, as the result itself travels through reportFromListener().
rt::JavaValue QelSDKAndroid::CBListener::invoke(std::string_view method, const std::vector<rt::JavaValue>& args) {
    if (method == "loginSuccess") {
        QelSDKManager::reportFromListener(SDKCBType::LoginSuccess, detail::stringArgument(args, 0));
    } else if (method == "signOutNowPlayer") {
        QelSDKManager::reportFromListener(SDKCBType::SignOutNowPlayer);
    }
    return {};
}

rt::JavaObject QelSDKAndroid::getContext() {
    if (!activity) activity = detail::readActivity(detail::playerClass());
    return activity;
}

// getContext() runs only while the field is empty. If the Java call throws, the assignment is not
// reached, so the next call tries again.
rt::JavaObject QelSDKAndroid::getQelManagerInstance() {
    if (!qelManagerInstance) {
        qelManagerInstance = rt::JavaClass("com.orin.sdk.qel.QelManager")
                                 .callStatic("getInstance", JavaType::Object, {getContext()})
                                 .asObject();
    }
    return qelManagerInstance;
}

rt::JavaObject QelSDKAndroid::getConfig() { return rt::JavaClass("com.orin.sdk.qel.constant.Config").newObject(); }

rt::JavaObject QelSDKAndroid::getConfigManagerInstance() {
    return rt::JavaClass("com.orin.sdk.qel.constant.ConfigManager").callStatic("getInstance", JavaType::Object).asObject();
}

void QelSDKAndroid::initSdk() {
    // Held by a shared_ptr because the local is gone when this function returns, while the SDK
    // goes on reporting to the listener.
    auto listener = std::make_shared<CBListener>();
    // Java's proxy keeps the listener alive from here on, as long as the SDK holds it.
    getQelManagerInstance().call("setLisnerStatic", JavaType::Void, {listener->javaObject()});
}

void QelSDKAndroid::callLogin() { getQelManagerInstance().call("startLogin", JavaType::Void); }
void QelSDKAndroid::logOut() { getQelManagerInstance().call("OutLogin", JavaType::Void); }
void QelSDKAndroid::callUserInfo() { getQelManagerInstance().call("userInfo", JavaType::Void); }
void QelSDKAndroid::callUserBind() { getQelManagerInstance().call("userBind", JavaType::Void); }

std::string QelSDKAndroid::getToken() {
    return getQelManagerInstance().call("getToken", JavaType::String).asString();
}
std::string QelSDKAndroid::getUserInfo() {
    return getQelManagerInstance().call("getUserInfo", JavaType::String).asString();
}
std::string QelSDKAndroid::authVerification() {
    return getQelManagerInstance().call("isAutherVerifica", JavaType::String).asString();
}
std::string QelSDKAndroid::isBindState() {
    return getQelManagerInstance().call("isBindState", JavaType::String).asString();
}
std::string QelSDKAndroid::getLoginType() {
    return getQelManagerInstance().call("getLoginType", JavaType::String).asString();
}

void QelSDKAndroid::setConfig(const std::string& url, const std::string& secretAccessKeyId,
                              const std::string& secretAccessKey, double apiVersion, const std::string& gameId,
                              const std::string& wechatAppId, const std::string& appSecretWx,
                              const std::string& qqLoginAppId, int localEnviron, const std::string& faceBookAppId,
                              const std::string& googleAppId) {
    // A fresh Config per call, so no value from an earlier call carries over; if writing a field
    // throws, the SDK is not given the half-filled object. Most parameters are strings, so a
    // swapped pair would still compile.
    rt::JavaObject config = getConfig();
    detail::writeSdkConfig(config, url, secretAccessKeyId, secretAccessKey, apiVersion, gameId, wechatAppId,
                           appSecretWx, qqLoginAppId, localEnviron, faceBookAppId, googleAppId);
    getConfigManagerInstance().call("setConfig", rt::JavaType::Void, {config});
}

}  // namespace quarn
