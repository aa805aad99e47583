/*
 * Drives the SDK by handing it the Java class of the callback type instead of a proxy object, and
 * offers C++ methods that turn callback names into QelSDKManager records. The login, user-info and
 * bind calls combine the cached manager object with the class handle from listener(), both made on
 * first need. The listener's methods go through forward(), which queues a record; the script
 * callback runs later, in the manager's frame update.
 */
#include "layer/platform/QelSDKInterfaceAndroid.h"

#include <memory>

#include "layer/platform/QelSDKManager.h"
#include "layer/platform/internal/JavaSide.h"
#include "runtime/java/JavaError.h"
#include "runtime/java/JavaValue.h"

namespace quarn {

using rt::JavaType;

namespace {
// The forwards go to the manager scripts reach as Instance (these run on the main thread, when anything calls
// them at all); without one the result is dropped with a warning, as the Java-side listener does.
void forward(SDKCBType type, const std::string* param) {
    // This lookup also makes the manager it finds the target of reportFromListener(), so both
    // routes then feed the same queue.
    QelSDKManager* manager = QelSDKManager::instance();
    if (!manager) {
        // A null param picks the overload for a record without text, as signOutNowPlayer() needs.
        // An empty token is not null and still takes the overload with text.
        if (param) QelSDKManager::reportFromListener(type, *param); else QelSDKManager::reportFromListener(type);
        return;
    }
    if (param) manager->enqueue(type, *param); else manager->enqueue(type);
}
}  // namespace

void QelSDKInterfaceAndroid::QelSDKAndroidListener::loginSuccess(const std::string& token) {
    forward(SDKCBType::LoginSuccess, &token);
}
void QelSDKInterfaceAndroid::QelSDKAndroidListener::loginFailed(const std::string& token) {
    forward(SDKCBType::LoginFailed, &token);
}
void QelSDKInterfaceAndroid::QelSDKAndroidListener::fastLoginSuccess(const std::string& token) {
    forward(SDKCBType::FastLoginSuccess, &token);
}
void QelSDKInterfaceAndroid::QelSDKAndroidListener::fastLoginFailed(const std::string& token) {
    forward(SDKCBType::FastLoginSuccess, &token);
}
void QelSDKInterfaceAndroid::QelSDKAndroidListener::registerSuccess(const std::string& token) {
    forward(SDKCBType::RegisterSuccess, &token);
}
void QelSDKInterfaceAndroid::QelSDKAndroidListener::quickRegisterSuccess(const std::string& token) {
    forward(SDKCBType::QuickRegisterSuccess, &token);
}
// The flag is put in the record, but QelSDKManager::invoke() runs switchAccount without it, so
// scripts learn only that a switch happened.
void QelSDKInterfaceAndroid::QelSDKAndroidListener::switchUserAccount(const std::string& flag) {
    forward(SDKCBType::SwitchAccount, &flag);
}
void QelSDKInterfaceAndroid::QelSDKAndroidListener::signOutNowPlayer() { forward(SDKCBType::SignOutNowPlayer, nullptr); }

QelSDKInterfaceAndroid::QelSDKAndroidListener& QelSDKInterfaceAndroid::listener() {
    // Kept for the process, like the class's other state; a failed first attempt is tried again next time.
    static std::unique_ptr<QelSDKAndroidListener>* made = new std::unique_ptr<QelSDKAndroidListener>();
    // A throwing constructor leaves the inner pointer empty. The outer pointer is never deleted,
    // so the class handle is not released during static destruction at exit, and the returned
    // reference stays valid.
    if (!*made) *made = std::make_unique<QelSDKAndroidListener>();
    return **made;
}

rt::JavaObject QelSDKInterfaceAndroid::getJavaObject() {
    return rt::JavaClass("com.qel.sdk.QelSDK").callStatic("Instance", JavaType::Object).asObject();
}

rt::JavaObject QelSDKInterfaceAndroid::getContext() {
    if (!activity) activity = detail::readActivity(detail::playerClass());
    return activity;
}

// Fills this class's own field, so earlier use of QelSDKAndroid does not spare the fetch. If
// getInstance throws, the field stays empty but the activity read before it is kept, so a retry
// asks only for the manager.
rt::JavaObject QelSDKInterfaceAndroid::getQelManagerInstance() {
    if (!qelManagerInstance) {
        qelManagerInstance = rt::JavaClass("com.orin.sdk.qel.QelManager")
                                 .callStatic("getInstance", JavaType::Object, {getContext()})
                                 .asObject();
    }
    return qelManagerInstance;
}

rt::JavaObject QelSDKInterfaceAndroid::getConfig() {
    return rt::JavaClass("com.orin.sdk.qel.constant.Config").newObject();
}

rt::JavaObject QelSDKInterfaceAndroid::getConfigManagerInstance() {
    return rt::JavaClass("com.orin.sdk.qel.constant.ConfigManager").callStatic("getInstance", JavaType::Object).asObject();
}

void QelSDKInterfaceAndroid::initSdk() {
    // Called for its side effect: the handle is made now and later calls reuse it. Nothing is
    // registered with the SDK here.
    listener();
    // Goes into a local, not the activity field, so getContext() still does its own fetch on first
    // use.
    rt::JavaObject current = detail::readActivity(detail::playerClass());
    current = rt::JavaObject();  // released again at once
}

void QelSDKInterfaceAndroid::callLogin() {
    getQelManagerInstance().call("startLogin_Object", JavaType::Void, {listener().javaClass.classObject()});
}
void QelSDKInterfaceAndroid::callUserInfo() {
    getQelManagerInstance().call("userInfo_Object", JavaType::Void, {listener().javaClass.classObject()});
}
void QelSDKInterfaceAndroid::callUserBind() {
    getQelManagerInstance().call("userBind_Object", JavaType::Void, {listener().javaClass.classObject()});
}

std::string QelSDKInterfaceAndroid::getToken() {
    return getQelManagerInstance().call("getToken", JavaType::String).asString();
}
std::string QelSDKInterfaceAndroid::getUserInfo() {
    return getQelManagerInstance().call("getUserInfo", JavaType::String).asString();
}
std::string QelSDKInterfaceAndroid::authVerification() {
    return getQelManagerInstance().call("isAutherVerifica", JavaType::String).asString();
}
std::string QelSDKInterfaceAndroid::isBindState() {
    return getQelManagerInstance().call("isBindState", JavaType::String).asString();
}
std::string QelSDKInterfaceAndroid::getLoginType() {
    return getQelManagerInstance().call("getLoginType", JavaType::String).asString();
}

void QelSDKInterfaceAndroid::setConfig(const std::string& url, const std::string& secretAccessKeyId,
                                       const std::string& secretAccessKey, double apiVersion,
                                       const std::string& gameId, const std::string& wechatAppId,
                                       const std::string& appSecretWx, const std::string& qqLoginAppId,
                                       int localEnviron, const std::string& faceBookAppId,
                                       const std::string& googleAppId) {
    // The fields are written before the hand-over; an error on the way skips the last call, and
    // the SDK keeps what it had.
    rt::JavaObject config = getConfig();
    detail::writeSdkConfig(config, url, secretAccessKeyId, secretAccessKey, apiVersion, gameId, wechatAppId,
                           appSecretWx, qqLoginAppId, localEnviron, faceBookAppId, googleAppId);
    getConfigManagerInstance().call("setConfig", rt::JavaType::Void, {config});
}

// Goes to the object from getJavaObject() rather than to the manager, so it needs neither the
// cached activity nor the listener.
void QelSDKInterfaceAndroid::openPersonalCenter() { getJavaObject().call("OpenPersonalCenter", JavaType::Void); }

}  // namespace quarn
