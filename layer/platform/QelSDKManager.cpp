/*
 * Carries SDK results from the SDK's threads to script callbacks on the main thread, and passes
 * script commands to the Android bridge. A result enters through enqueue() on a known manager or
 * through reportFromListener(), which finds the queue in the static listenerQueue_. dispatchOne()
 * later takes the oldest record, and invoke() picks the callback field for its kind. onCreate(),
 * instance(), onDestroy() and the destructor decide which manager's queue listenerQueue_ holds.
 */
#include "layer/platform/QelSDKManager.h"

#include <string>

#include "layer/platform/QelSDKAndroid.h"
#include "runtime/core/Log.h"

namespace quarn {

QelSDKManager::ListenerTarget QelSDKManager::listenerQueue_;

QelSDKManager::QelSDKManager() : queue_(std::make_shared<SDKCallBackQueue>()) {}

// Fields are listed by hand: a new callback must be added here and in clear(), or copies would
// lose it and clear() would leave it set.
QelSDKManager::QelSDKManager(const QelSDKManager& other)
    : SingletonComponent<QelSDKManager>(other),
      loginSuccess(other.loginSuccess),
      loginFailed(other.loginFailed),
      fastLoginSuccess(other.fastLoginSuccess),
      registerSuccess(other.registerSuccess),
      quickRegisterSuccess(other.quickRegisterSuccess),
      tamsyLoginSuccess(other.tamsyLoginSuccess),
      tamsyInit(other.tamsyInit),
      tamsyExitCallback(other.tamsyExitCallback),
      tamsyMaintenanceCallback(other.tamsyMaintenanceCallback),
      signOutNowPlayer(other.signOutNowPlayer),
      switchAccount(other.switchAccount),
      cancelLogout(other.cancelLogout),
      bindAccount(other.bindAccount),
      modifyPassword(other.modifyPassword),
      queue_(std::make_shared<SDKCallBackQueue>()) {}

QelSDKManager::~QelSDKManager() {
    // A manager destroyed without its destruction hook (never created) must not stay the listeners' target.
    listenerQueue_.replaceIf(queue_.get(), nullptr);
}

QelSDKManager* QelSDKManager::instance() {
    QelSDKManager* found = SingletonComponent<QelSDKManager>::instance();
    if (found) found->publishForListeners();
    return found;
}

// Overwrites the target without a condition: with managers A and B alive, resolving B moves the
// listeners to B even if A was created first.
void QelSDKManager::publishForListeners() { listenerQueue_.store(queue_); }

void QelSDKManager::enqueue(SDKCBType type, const std::string& param) { queue_->push(SDKCallBack{type, {param}}); }

void QelSDKManager::enqueue(SDKCBType type) { queue_->push(SDKCallBack{type, {}}); }

namespace {
// The callers are noexcept, and an exception leaving them would end the process, so a failure to
// build or post the text is swallowed. For kinds with an empty name, such as BindAccount, the type
// number identifies the result.
void warnDropped(SDKCBType type) noexcept {
    try {
        // The parameter (a token, say) is left out of the log on purpose.
        rt::Log::post(rt::LogLevel::Warning,
                      std::string("QelSDKManager: an SDK result for ") + sdkCallbackFieldName(type) + " (type " +
                          std::to_string(static_cast<int>(type)) + ") arrived while no QelSDKManager is active; it is dropped");
    } catch (...) {
    }
}
}  // namespace

void QelSDKManager::reportFromListener(SDKCBType type, const std::string& param) noexcept {
    // The local copy keeps the queue alive even if the main thread destroys the manager before the
    // push.
    std::shared_ptr<SDKCallBackQueue> queue = listenerQueue_.load();
    if (!queue) return warnDropped(type);
    try {
        queue->push(SDKCallBack{type, {param}});
    } catch (...) {
        warnDropped(type);  // out of memory: the result is lost, but the SDK's thread goes on
    }
}

void QelSDKManager::reportFromListener(SDKCBType type) noexcept {
    std::shared_ptr<SDKCallBackQueue> queue = listenerQueue_.load();
    if (!queue) return warnDropped(type);
    try {
        queue->push(SDKCallBack{type, {}});
    } catch (...) {
        warnDropped(type);
    }
}

namespace {
// Calls a copy: the callback may replace or clear its own field while it runs.
template <class Callback, class... A>
void callCopy(const Callback& callback, const A&... args) {
    // An unset callback is skipped quietly. dispatchOne() still removes the record, so a result
    // dispatched before its callback is set is lost.
    if (!callback) return;
    Callback running = callback;
    running(args...);
}
}  // namespace

// No kind in invoke() maps to cancelLogout, so this is the one place in the class that runs it.
void QelSDKManager::runCancelLogout() { callCopy(cancelLogout); }

void QelSDKManager::initLoginSdk() { QelSDKAndroid::initSdk(); }
void QelSDKManager::login() { QelSDKAndroid::callLogin(); }
void QelSDKManager::logout() { QelSDKAndroid::logOut(); }
void QelSDKManager::openPersonalCenter() { QelSDKAndroid::openPersonalCenter(); }
std::string QelSDKManager::userInfo() { return QelSDKAndroid::getUserInfo(); }

void QelSDKManager::setConfig(const std::string& url, const std::string& secretAccessKeyId,
                              const std::string& secretAccessKey, double apiVersion, const std::string& gameId,
                              const std::string& wechatAppId, const std::string& appSecretWx,
                              const std::string& qqLoginAppId, int localEnviron, const std::string& faceBookAppId,
                              const std::string& googleAppId) {
    QelSDKAndroid::setConfig(url, secretAccessKeyId, secretAccessKey, apiVersion, gameId, wechatAppId, appSecretWx,
                             qqLoginAppId, localEnviron, faceBookAppId, googleAppId);
}

// Leaves listenerQueue_ alone, so results can still arrive afterwards; until callbacks are set
// again they are dispatched to nothing. A running callback may call this, because callCopy() holds
// its own copy.
void QelSDKManager::clear() {
    queue_->clear();
    for (rt::ScriptCallback<std::string>* c : {&loginSuccess, &loginFailed, &fastLoginSuccess, &registerSuccess,
                                               &quickRegisterSuccess, &tamsyLoginSuccess, &tamsyInit,
                                               &tamsyExitCallback, &tamsyMaintenanceCallback})
        c->reset();
    for (rt::ScriptCallback<>* c : {&signOutNowPlayer, &switchAccount, &cancelLogout, &bindAccount, &modifyPassword})
        c->reset();
}

void QelSDKManager::invoke(SDKCBType type, const std::string& param) {
    switch (type) {
        case SDKCBType::LoginSuccess: callCopy(loginSuccess, param); break;
        case SDKCBType::LoginFailed: callCopy(loginFailed, param); break;
        case SDKCBType::FastLoginSuccess: callCopy(fastLoginSuccess, param); break;
        case SDKCBType::RegisterSuccess: callCopy(registerSuccess, param); break;
        case SDKCBType::QuickRegisterSuccess: callCopy(quickRegisterSuccess, param); break;
        case SDKCBType::SignOutNowPlayer: callCopy(signOutNowPlayer); break;
        case SDKCBType::SwitchAccount: callCopy(switchAccount); break;  // the account text is not passed on
        case SDKCBType::TamsyLoginSuccess: callCopy(tamsyLoginSuccess, param); break;
        case SDKCBType::TamsyInit: callCopy(tamsyInit, param); break;
        case SDKCBType::TamsyExitCallback: callCopy(tamsyExitCallback, param); break;
        case SDKCBType::TamsyMaintenanceCallback: callCopy(tamsyMaintenanceCallback, param); break;
        case SDKCBType::BindAccount:
        case SDKCBType::ModifyPassword: break;  // no callback for these
    }
}

void QelSDKManager::dispatchOne() {
    SDKCBType type{};
    std::uint64_t serial = 0;
    // The queue may go with this component while its callback runs (a script destroys the manager at once).
    std::shared_ptr<SDKCallBackQueue> queue = queue_;
    // With nothing queued the step ends here. Otherwise the record stays queued until popFront(),
    // so pendingCount() still counts it while its callback runs.
    if (!queue->peekFront(type, dispatching_, serial)) return;
    // A local copy: the callback may replace or clear the field, or make this step run again.
    std::string param;
    param.swap(dispatching_);
    try {
        invoke(type, param);
    } catch (...) {
        queue->popFront(serial);
        param.swap(dispatching_);
        throw;
    }
    // The callback may have called clear() or dispatched again, so the head can be a different
    // record by now; the serial names the one that was peeked.
    queue->popFront(serial);
    param.swap(dispatching_);
}

// Takes the target only if it is empty: a second manager does not displace the first just by being
// created.
void QelSDKManager::onCreate() { listenerQueue_.replaceIf(nullptr, queue_); }

void QelSDKManager::onDestroy() {
    clear();
    // Compares queues, so destroying manager A while B is the target leaves the listeners on B.
    listenerQueue_.replaceIf(queue_.get(), nullptr);
}

}  // namespace quarn
