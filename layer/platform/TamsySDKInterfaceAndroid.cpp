/*
 * Forwards each operation to an instance method of the current Java activity, with strings as the
 * only arguments. The calls are made as Void, so nothing comes back here; results arrive later
 * through the callback names given to init() and exit(). Without an activity the operations throw
 * rt::JavaError, naming the Java method that could not be called.
 */
#include "layer/platform/TamsySDKInterfaceAndroid.h"

#include "layer/platform/internal/JavaSide.h"
#include "runtime/java/JavaError.h"
#include "runtime/java/JavaValue.h"

namespace quarn {

using rt::JavaType;

namespace {
// The activity the partner's methods live on; a null activity is an error the caller sees.
rt::JavaObject activityForCall(const char* method) {
    rt::JavaObject a = detail::readActivity(detail::playerClass());
    if (!a) throw rt::JavaError(std::string("there is no current activity to call ") + method + " on");
    return a;
}
}  // namespace

// Hands a null activity back as a null handle instead of throwing, so the caller has to test the
// result.
rt::JavaObject TamsySDKInterfaceAndroid::androidContext() { return detail::readActivity(detail::playerClass()); }

void TamsySDKInterfaceAndroid::init(const std::string& callbackObject, const std::string& initCallbackMethod,
                                    const std::string& loginCallbackMethod, const std::string& fourthCallbackMethod,
                                    const std::string& onMaintenanceCallbackMethod) {
    // All five arguments are strings, so the compiler cannot notice a swapped pair; the order in
    // the braces is the only thing that ties a name to its role.
    activityForCall("doInit").call("doInit", JavaType::Void, {callbackObject, initCallbackMethod, loginCallbackMethod,
                                                              fourthCallbackMethod, onMaintenanceCallbackMethod});
}

void TamsySDKInterfaceAndroid::login(const std::string& customParams) {
    activityForCall("doLogin").call("doLogin", JavaType::Void, {customParams});
}

void TamsySDKInterfaceAndroid::logout(const std::string& customParams) {
    activityForCall("doLogout").call("doLogout", JavaType::Void, {customParams});
}

void TamsySDKInterfaceAndroid::setExtData(const std::string& userExtData) {
    activityForCall("setExtData").call("setExtData", JavaType::Void, {userExtData});
}

void TamsySDKInterfaceAndroid::exit(const std::string& callbackObject, const std::string& callbackMethod) {
    activityForCall("doExit").call("doExit", JavaType::Void, {callbackObject, callbackMethod});
}

void TamsySDKInterfaceAndroid::releaseResource() {
    activityForCall("releaseResource").call("releaseResource", JavaType::Void);
}

}  // namespace quarn
