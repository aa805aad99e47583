#pragma once
// The scripts' one entry to the account SDKs. Scripts set one callback per kind of result and command the SDK
// through the Android bridge (QelSDKAndroid). The SDK reports from its own threads: each result becomes a record
// on the queue, and every frame the update hook hands at most one record, in arrival order, to its script
// callback on the main thread, outside the queue's lock.
//
// SDK listeners on Java threads reach the manager that the main thread last resolved as Instance (or the first
// one created while none was): reportFromListener() takes a copy of that manager's queue in one indivisible step
// and never searches the scene. With no manager, the result is dropped with a logged warning.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "layer/audio/SingletonComponent.h"
#include "layer/platform/SDKCBType.h"
#include "layer/platform/SDKCallBackQueue.h"
#include "runtime/script/ScriptCallback.h"

namespace quarn {

class QelSDKManager : public SingletonComponent<QelSDKManager> {
    QUARN_OBJECT(QelSDKManager, SingletonComponent<QelSDKManager>)
public:
    QelSDKManager();
    // A copy starts with an empty queue of its own and the same callbacks.
    QelSDKManager(const QelSDKManager& other);
    ~QelSDKManager() override;

    // The base's Instance, and the manager found becomes the one SDK listeners report to. Main thread.
    static QelSDKManager* instance();

    // --- results, from any thread: one record each, appended under the queue's lock
    void reportLoginSuccess(const std::string& token) { enqueue(SDKCBType::LoginSuccess, token); }
    void reportLoginFailed(const std::string& token) { enqueue(SDKCBType::LoginFailed, token); }
    void reportFastLoginSuccess(const std::string& token) { enqueue(SDKCBType::FastLoginSuccess, token); }
    void reportRegisterSuccess(const std::string& token) { enqueue(SDKCBType::RegisterSuccess, token); }
    void reportQuickRegisterSuccess(const std::string& token) { enqueue(SDKCBType::QuickRegisterSuccess, token); }
    void reportSignOutNowPlayer() { enqueue(SDKCBType::SignOutNowPlayer); }
    void reportSwitchUserAccount(const std::string& s) { enqueue(SDKCBType::SwitchAccount, s); }
    void reportInit(const std::string& result) { enqueue(SDKCBType::TamsyInit, result); }
    void reportTamsyLogin(const std::string& result) { enqueue(SDKCBType::TamsyLoginSuccess, result); }
    void reportTamsyExit(const std::string& result) { enqueue(SDKCBType::TamsyExitCallback, result); }
    void reportMaintenance(const std::string& msg) { enqueue(SDKCBType::TamsyMaintenanceCallback, msg); }
    void enqueue(SDKCBType type, const std::string& param);
    void enqueue(SDKCBType type);

    // What an SDK listener calls on its Java thread: a record for the listeners' manager, or, when there is
    // none, a logged warning and the result dropped. Never throws.
    static void reportFromListener(SDKCBType type, const std::string& param) noexcept;
    static void reportFromListener(SDKCBType type) noexcept;

    // Runs cancelLogout at once on the calling thread, if it is set; the queue is not used.
    void runCancelLogout();

    // --- SDK commands (main thread), forwarded to QelSDKAndroid
    void initLoginSdk();
    void login();
    void logout();
    void openPersonalCenter();
    std::string userInfo();
    void setConfig(const std::string& url, const std::string& secretAccessKeyId, const std::string& secretAccessKey,
                   double apiVersion, const std::string& gameId, const std::string& wechatAppId,
                   const std::string& appSecretWx, const std::string& qqLoginAppId, int localEnviron,
                   const std::string& faceBookAppId, const std::string& googleAppId);
    void exit() {}
    void setExtData(const std::string&) {}

    // Empties the queue and every callback field.
    void clear();
    // One dispatch step: the head record's callback, then the record is removed. A callback that raises an
    // error has its record removed before the error goes on, so that later results are not blocked.
    void dispatchOne();

    // Becomes the listeners' manager when there is none, so results find a manager made after the last one went.
    void onCreate() override;
    void onUpdate() override { dispatchOne(); }
    void onDestroy() override;

    std::size_t pendingCount() const { return queue_->size(); }

    // --- callbacks scripts set (one string each)
    rt::ScriptCallback<std::string> loginSuccess;
    rt::ScriptCallback<std::string> loginFailed;
    rt::ScriptCallback<std::string> fastLoginSuccess;
    rt::ScriptCallback<std::string> registerSuccess;
    rt::ScriptCallback<std::string> quickRegisterSuccess;
    rt::ScriptCallback<std::string> tamsyLoginSuccess;
    rt::ScriptCallback<std::string> tamsyInit;
    rt::ScriptCallback<std::string> tamsyExitCallback;
    rt::ScriptCallback<std::string> tamsyMaintenanceCallback;
    // ... and none
    rt::ScriptCallback<> signOutNowPlayer;
    rt::ScriptCallback<> switchAccount;
    rt::ScriptCallback<> cancelLogout;
    rt::ScriptCallback<> bindAccount;      // no result reaches it
    rt::ScriptCallback<> modifyPassword;   // no result reaches it

private:
    void invoke(SDKCBType type, const std::string& param);
    void publishForListeners();

    std::shared_ptr<SDKCallBackQueue> queue_;
    std::string dispatching_;  // the head record's parameter while its callback runs; reused every frame
    // The listeners' queue. A mutex-guarded copy rather than std::atomic<std::shared_ptr>: the latter's
    // implementation in GCC 12 is reported as racy by ThreadSanitizer.
    class ListenerTarget {
    public:
        std::shared_ptr<SDKCallBackQueue> load() const {
            std::lock_guard<std::mutex> lock(mutex_);
            return queue_;
        }
        void store(std::shared_ptr<SDKCallBackQueue> queue) {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_ = std::move(queue);
        }
        // Sets `queue` only when the target is `expected` (compared by identity).
        void replaceIf(const SDKCallBackQueue* expected, std::shared_ptr<SDKCallBackQueue> queue) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.get() == expected) queue_ = std::move(queue);
        }

    private:
        mutable std::mutex mutex_;
        std::shared_ptr<SDKCallBackQueue> queue_;
    };
    static ListenerTarget listenerQueue_;
};

}  // namespace quarn
