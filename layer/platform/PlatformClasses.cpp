/*
 * Maps the folder's C++ classes to the names, methods and fields that scripts see. Each chain
 * starts by adding a class to the registry, states what kind it is, then ties script names to
 * function or member addresses with their help text. The strings are the contract with scripts:
 * renaming a C++ member needs only its address changed here, while changing a string breaks the
 * scripts that use it. Nothing is returned; the result is what the registry holds afterwards.
 */
#include "layer/platform/PlatformClasses.h"

#include "layer/platform/AndroidJavaQuitManager.h"
#include "layer/platform/CrashReportManager.h"
#include "layer/platform/DeviceInfo.h"
#include "layer/platform/Profile.h"
#include "layer/platform/PushManager.h"
#include "layer/platform/QelSDKManager.h"
#include "layer/platform/UpdateApp.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/TextLabel.h"

namespace quarn {

void registerPlatformClasses(rt::ClassRegistry& reg) {
    using Singleton = SingletonComponent<QelSDKManager>;
    // The singleton base is registered ahead of QelSDKManager, which names it as its base through
    // the same alias. Its script name is the full template spelling, angle brackets included.
    // Scripts reach the manager through the Instance property and have to allow for nil, because
    // reading it does not create a manager.
    reg.add<Singleton>("SingletonComponent<QelSDKManager>")
        .base<rt::Component>()
        .component()
        .doc("Finds the one QelSDKManager.")
        .staticProperty("Instance", &QelSDKManager::instance,
                        "the QelSDKManager in play: the cached one, or the first active one in the loaded scenes "
                        "(nil when there is none; never creates one); SDK results go to the one found");

    using M = QelSDKManager;
    // The entries form a path: the reporting methods put a result in the queue, Tick takes out the
    // oldest, and the matching field receives it. LoginSuccess("abc") therefore does not run
    // loginSuccess itself; a later Tick calls it with "abc", and three queued results need three
    // Ticks. CancelLogout is the exception, running its field directly. The script spellings
    // swtichAccount and tamsyMaintenaceCallback differ from the members switchAccount and
    // tamsyMaintenanceCallback, so look up both when searching. SetConfig takes its eleven
    // settings by position, so the name list must keep the order of the C++ parameters.
    reg.add<M>("QelSDKManager")
        .base<Singleton>()
        .component()
        .doc("The account SDKs for scripts: commands go to the SDK, and its results, which arrive on SDK threads, "
             "reach the callback fields on the main thread, one result per frame in arrival order.")
        .method("LoginSuccess", &M::reportLoginSuccess, "queues a login success for loginSuccess", {"token"})
        .method("LoginFailed", &M::reportLoginFailed, "queues a login failure for loginFailed", {"token"})
        .method("FastLoginSuccess", &M::reportFastLoginSuccess, "queues a fast login for fastLoginSuccess", {"token"})
        .method("RegisterSuccess", &M::reportRegisterSuccess, "queues a registration for registerSuccess", {"token"})
        .method("QuickRegisterSuccess", &M::reportQuickRegisterSuccess,
                "queues a quick registration for quickRegisterSuccess", {"token"})
        .method("SignOutNowPlayer", &M::reportSignOutNowPlayer, "queues a sign-out for signOutNowPlayer")
        .method("SwitchUserAccount", &M::reportSwitchUserAccount,
                "queues an account switch for swtichAccount (which gets no argument)", {"s"})
        .method("InitCallback", &M::reportInit, "queues the partner SDK's init result for tamsyInit", {"result"})
        .method("TamsyLoginCallback", &M::reportTamsyLogin,
                "queues the partner SDK's login result for tamsyLoginSuccess", {"result"})
        .method("TamsyExitCallback", &M::reportTamsyExit,
                "queues the partner SDK's exit result for tamsyExitCallback", {"result"})
        .method("MaintenaceCallback", &M::reportMaintenance,
                "queues the partner SDK's maintenance notice for tamsyMaintenaceCallback", {"msg"})
        .method("CancelLogout", &M::runCancelLogout, "runs cancelLogout at once, without the queue")
        .method("InitLoginSDK", &M::initLoginSdk, "hands the SDK a new listener for its results")
        .method("Login", &M::login, "starts the SDK's login")
        .method("Logout", &M::logout, "logs out of the SDK")
        .method("OpenPersonalCenter", &M::openPersonalCenter, "opens the SDK's user centre")
        .method("GetUserInfo", &M::userInfo, "the SDK's user info text")
        .method("SetConfig", &M::setConfig,
                "passes the SDK settings on to the SDK; none of them is kept, logged or shown",
                {"url", "secretAccessKeyID", "secretAccessKey", "apiVersion", "GAME_ID", "WECHAT_APP_ID",
                 "APP_SECRET_WX", "QQ_LOGIN_APP_ID", "localEnviron", "FaceBook_APP_ID", "Google_APP_ID"})
        .method("Exit", &M::exit, "does nothing")
        .method("SetExtData", &M::setExtData, "does nothing", {"userExtData"})
        .method("clear", &M::clear, "drops every queued result and empties every callback field")
        .method("OnCreate", &M::onCreate, "the creation hook: nothing for scripts to see")
        .method("Tick", &M::dispatchOne,
                "the per-frame hook: hands the oldest queued result to its callback (an error raised by the "
                "callback still removes the result)")
        .method("OnTeardown", &M::onDestroy, "the destruction hook: clear()")
        .field("loginSuccess", &M::loginSuccess, "function(token) for login successes")
        .field("loginFailed", &M::loginFailed, "function(token) for login failures")
        .field("fastLoginSuccess", &M::fastLoginSuccess, "function(token) for fast logins (and their failures)")
        .field("registerSuccess", &M::registerSuccess, "function(token) for registrations")
        .field("quickRegisterSuccess", &M::quickRegisterSuccess, "function(token) for quick registrations")
        .field("tamsyLoginSuccess", &M::tamsyLoginSuccess, "function(result) for the partner SDK's login")
        .field("tamsyInit", &M::tamsyInit, "function(result) for the partner SDK's init")
        .field("tamsyExitCallback", &M::tamsyExitCallback, "function(result) for the partner SDK's exit")
        .field("tamsyMaintenaceCallback", &M::tamsyMaintenanceCallback,
               "function(msg) for the partner SDK's maintenance notices")
        .field("signOutNowPlayer", &M::signOutNowPlayer, "function() for sign-outs")
        .field("swtichAccount", &M::switchAccount, "function() for account switches")
        .field("cancelLogout", &M::cancelLogout, "function() that CancelLogout runs")
        .field("bindAccount", &M::bindAccount, "function(); no result reaches it")
        .field("modifyPassword", &M::modifyPassword, "function(); no result reaches it");

    // Registered as plain with a constructor, not as a component, so scripts can make one without
    // a scene object, though the static operations do not need one. GetOperateSystemVer gives
    // text, so scripts should convert it before comparing: as strings "9" sorts after "28", as
    // numbers it comes before.
    reg.add<DeviceInfo>("DeviceInfo")
        .plain()
        .doc("Device facts and actions.")
        .constructor("a DeviceInfo (it has no state; the operations are static)")
        .staticMethod("GetDeviceModel", &DeviceInfo::deviceModel, "the device model")
        .staticMethod("GetDeviceID", &DeviceInfo::deviceId, "the device id from the Java side")
        .staticMethod("GetOperateSystemVer", &DeviceInfo::operateSystemVersion,
                      "the OS version number as decimal digits")
        .staticMethod("Vibrate", &DeviceInfo::vibrate,
                      "vibrates for time milliseconds (a 64-bit integer) at amplitude; nothing without an activity",
                      {"time", "amplitude"})
        .staticMethod("SetClipText", &DeviceInfo::setClipText,
                      "puts text on the clipboard; nothing without an activity", {"text"});

    // The class is a component, yet its one script entry is static, so InstallApk can be called
    // without an UpdateApp attached to anything.
    reg.add<UpdateApp>("UpdateApp")
        .base<rt::Component>()
        .component()
        .doc("Installs a downloaded app package.")
        .staticMethod("InstallApk", &UpdateApp::installApk, "installs the package file", {"downloadApk"});

    // addStatic takes just a name and no C++ type, so the function address is the only tie to the
    // class. MyJavaQuit hands no result back to the script.
    reg.addStatic("AndroidJavaQuitManager")
        .doc("Quits the process through the application's Java side.")
        .staticMethod("MyJavaQuit", &AndroidJavaQuitManager::myJavaQuit, "ends the process");

    // Each TakePreviousReport call yields at most one report, so a script that wants them all
    // repeats it until it gets "". With two reports left behind, the first two calls return text,
    // the older one first, and the third returns "".
    reg.addStatic("CrashReportManager")
        .doc("Crash reporting: reports of fatal signals and unhandled exceptions go to crash/ under the writable "
             "path; a report left by an earlier run is handed over at the next start.")
        .staticMethod("InitCrashReport", &CrashReportManager::initCrashReport,
                      "starts crash reporting for the app id", {"appId"})
        .staticMethod("SetUserId", &CrashReportManager::setUserId, "the user id written into reports", {"userId"})
        .staticMethod("TakePreviousReport", &CrashReportManager::takePreviousReport,
                      "the oldest report an earlier run left, symbolised, as text (each is handed over once); \"\" "
                      "when there is none");

    // The names exist although no push service stands behind them, so scripts that call them still
    // run. GetToken has to be compared with "": an empty string counts as true in Lua, so a plain
    // truth test would take it for a token.
    reg.addStatic("PushManager")
        .doc("Push notifications; this build has none.")
        .staticMethod("InitPushSDK", &PushManager::initPushSdk, "does nothing")
        .staticMethod("RegisterPush", &PushManager::registerPush, "does nothing")
        .staticMethod("GetToken", &PushManager::getToken, "always \"\"");

    // No methods are registered, so counting, capturing and emptying stay inside the component.
    // The two label fields carry a leading underscore for scripts that the C++ members lack. The
    // other three are the component's working values: a later showTime delays the next refresh,
    // and a clearTimer set back to 0 keeps the captured messages for another full period.
    reg.add<Profile>("Profile")
        .base<rt::Component>()
        .component()
        .sceneOnly()
        .doc("The diagnostics panel: frames counted per refresh, memory and game speed once a second, captured "
             "errors and exceptions until 20 seconds of game time pass without one.")
        .field("_systemInfo", &Profile::systemInfo, "the text label that receives the statistics")
        .field("_debugOutput", &Profile::debugOutput, "the text label that receives the captured messages")
        .field("frameCount", &Profile::frameCount, "frames counted since the last refresh")
        .field("showTime", &Profile::showTime, "real time since start-up at which the next refresh is due")
        .field("clearTimer", &Profile::clearTimer, "game seconds since the last message or emptying");
}

}  // namespace quarn
