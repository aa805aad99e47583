// The SDK result queue through QelSDKManager: one result per frame in arrival order, the callback each type
// goes to, empty callbacks, clear(), callbacks that enqueue, fail or clear, and listeners with no manager.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "layer/platform/QelSDKManager.h"
#include "layer/platform/SDKCBType.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/LuaError.h"
#include "tests/layer/platform/PlatformTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::test {
namespace {

// The engine owns the manager through its scene object, so manager_ is a borrowed pointer.
// Callbacks made by recordAll write to seen through the fixture.
class QelSDKManagerTest : public ::testing::Test {
protected:
    // Creates the manager on first use, so that a test can begin without one. A test that destroys
    // it and wants another must set manager_ back to null, or the old pointer is returned.
    QelSDKManager& manager() {
        if (!manager_) manager_ = rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
        return *manager_;
    }
    // Records every string callback as "field:param" and every argument-less one as "field".
    void recordAll(QelSDKManager& m) {
        // The lambdas keep the name as a bare pointer, which is enough because string literals
        // live as long as the program.
        auto text = [this](const char* name) {
            return std::function<void(std::string)>([this, name](std::string p) { seen.push_back(std::string(name) + ":" + p); });
        };
        auto none = [this](const char* name) { return std::function<void()>([this, name] { seen.push_back(name); }); };
        m.loginSuccess = text("loginSuccess");
        m.loginFailed = text("loginFailed");
        m.fastLoginSuccess = text("fastLoginSuccess");
        m.registerSuccess = text("registerSuccess");
        m.quickRegisterSuccess = text("quickRegisterSuccess");
        m.tamsyLoginSuccess = text("tamsyLoginSuccess");
        m.tamsyInit = text("tamsyInit");
        m.tamsyExitCallback = text("tamsyExitCallback");
        // The recorded names use the spelling of the script-side fields, here and for
        // switchAccount, so the expected lists differ from the C++ member names.
        m.tamsyMaintenanceCallback = text("tamsyMaintenaceCallback");
        m.signOutNowPlayer = none("signOutNowPlayer");
        m.switchAccount = none("swtichAccount");
        m.cancelLogout = none("cancelLogout");
        m.bindAccount = none("bindAccount");
        m.modifyPassword = none("modifyPassword");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }

    rt::Engine engine;
    std::vector<std::string> seen;
    QelSDKManager* manager_ = nullptr;
};

TEST_F(QelSDKManagerTest, ResultsFromAnotherThreadReachTheirCallbacksOnePerFrameInArrivalOrder) {
    QelSDKManager& m = manager();
    recordAll(m);
    // The thread is joined before the first frame. That fixes the arrival order and has all three
    // results queued at once, so the test does not depend on timing.
    std::thread sdk([&] {
        m.reportLoginSuccess("a");
        m.reportSignOutNowPlayer();
        m.reportLoginFailed("c");
    });
    sdk.join();
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"loginSuccess:a"}));
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"loginSuccess:a", "signOutNowPlayer"}));
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"loginSuccess:a", "signOutNowPlayer", "loginFailed:c"}));
    // Two spare frames show that a delivered result is not repeated.
    frames(2);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(QelSDKManagerTest, EachResultGoesToItsOwnCallbackAndNoneReachesBindOrModify) {
    QelSDKManager& m = manager();
    recordAll(m);
    m.reportLoginSuccess("t1");
    m.reportLoginFailed("t2");
    m.reportFastLoginSuccess("t3");
    m.reportRegisterSuccess("t4");
    m.reportSignOutNowPlayer();
    m.reportQuickRegisterSuccess("t6");
    // The switch callback takes no argument, so the text given here is dropped and only the field
    // name is recorded.
    m.reportSwitchUserAccount("anything");
    m.reportTamsyLogin("r12");
    m.reportInit("r13");
    m.reportTamsyExit("r14");
    m.reportMaintenance("m16");
    // These two types are queued directly. They are consumed like the others but call nothing,
    // although recordAll has set bindAccount and modifyPassword.
    m.enqueue(SDKCBType::BindAccount);
    m.enqueue(SDKCBType::ModifyPassword, "x");
    // Thirteen results are queued and fifteen frames run, so each has its turn with two frames to
    // spare. Eleven reach a callback.
    frames(15);
    EXPECT_EQ(seen, (std::vector<std::string>{"loginSuccess:t1", "loginFailed:t2", "fastLoginSuccess:t3",
                                              "registerSuccess:t4", "signOutNowPlayer", "quickRegisterSuccess:t6",
                                              "swtichAccount", "tamsyLoginSuccess:r12", "tamsyInit:r13",
                                              "tamsyExitCallback:r14", "tamsyMaintenaceCallback:m16"}));
    EXPECT_EQ(m.pendingCount(), 0u);
}

TEST_F(QelSDKManagerTest, AResultWithAnEmptyCallbackIsConsumedSilently) {
    QelSDKManager& m = manager();
    m.loginSuccess = std::function<void(std::string)>([this](std::string p) { seen.push_back(p); });
    m.reportRegisterSuccess("nobody listens");
    m.reportLoginSuccess("second");
    rt::LogCapture log;
    frames(1);
    // A result that nobody listens for still uses up its frame: "second" is not moved forward into
    // the same one.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(m.pendingCount(), 1u);
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"second"}));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(QelSDKManagerTest, ClearDropsPendingResultsAndEveryCallback) {
    QelSDKManager& m = manager();
    recordAll(m);
    m.reportLoginSuccess("a");
    m.reportLoginSuccess("b");
    m.clear();
    EXPECT_FALSE(m.loginSuccess);
    EXPECT_FALSE(m.cancelLogout);
    m.reportLoginSuccess("after");
    // The callbacks are set again so that "a" and "b" would be recorded if clear() had emptied
    // only the callbacks and left the queue.
    recordAll(m);
    frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"loginSuccess:after"}));
}

TEST_F(QelSDKManagerTest, ACallbackThatEnqueuesIsAnsweredInALaterFrame) {
    QelSDKManager& m = manager();
    int step = 0;
    // step is captured by reference, so each entry carries the number of the dispatch that
    // delivered it.
    m.loginSuccess = std::function<void(std::string)>([&](std::string p) {
        seen.push_back(p + "@" + std::to_string(step));
        if (p == "first") m.reportLoginSuccess("from the callback");
    });
    m.reportLoginSuccess("first");
    m.reportLoginSuccess("pending");
    // Dispatch 1 handles "first", which queues its own result behind "pending". That one follows
    // in dispatch 2 and the new one in dispatch 3; dispatch 4 finds the queue empty.
    for (step = 1; step <= 4; ++step) m.dispatchOne();
    EXPECT_EQ(seen, (std::vector<std::string>{"first@1", "pending@2", "from the callback@3"}));
}

TEST_F(QelSDKManagerTest, AFailingCallbackIsLoggedAndItsRecordDroppedSoLaterOnesFlow) {
    QelSDKManager& m = manager();
    PlatformScript script;
    rt::LogCapture log;
    m.loginSuccess = std::function<void(std::string)>([&](std::string p) {
        // The Lua error leaves the callback as a C++ exception before the push_back, so "bad" is
        // not recorded.
        if (p == "bad") script.run("error('the script callback failed on purpose')");
        seen.push_back(p);
    });
    m.reportLoginSuccess("bad");
    m.reportLoginSuccess("good");
    // Within a frame the engine catches the error and logs it, and the test goes on.
    frames(1);
    EXPECT_TRUE(log.contains("the script callback failed on purpose"));
    // What remains is "good": the failed record has already left the queue and will not be tried
    // again.
    EXPECT_EQ(m.pendingCount(), 1u);
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"good"}));
    // Called directly, the error reaches the caller, and the record is gone just the same.
    m.reportLoginSuccess("bad");
    // dispatchOne does not catch the error itself, so the record has to be taken off the queue
    // before the callback runs.
    EXPECT_THROW(m.dispatchOne(), rt::LuaError);
    EXPECT_EQ(m.pendingCount(), 0u);
}

TEST_F(QelSDKManagerTest, ACallbackThatClearsKeepsTheResultsThatArriveAfterwards) {
    QelSDKManager& m = manager();
    // The callback goes on using its captures after clear() has emptied the field it was called
    // through. The callable must therefore stay alive until it returns, whatever happens to the
    // field.
    m.loginSuccess = std::function<void(std::string)>([&](std::string p) {
        seen.push_back(p);
        if (p == "clearing") {
            // Built before clear() and holding only the fixture pointer, so it does not depend on
            // the closure that is being replaced.
            std::function<void(std::string)> self = [&](std::string q) { seen.push_back(q); };
            m.clear();
            m.loginSuccess = self;
            m.reportLoginSuccess("arrived during the callback");
        }
    });
    m.reportLoginSuccess("clearing");
    m.reportLoginSuccess("dropped by clear");
    m.dispatchOne();
    // The one left is the result reported inside the callback. If the dispatch removed its record
    // only after the callback, it would take this new one, as clear() had already emptied the
    // queue.
    EXPECT_EQ(m.pendingCount(), 1u);
    m.dispatchOne();
    EXPECT_EQ(seen, (std::vector<std::string>{"clearing", "arrived during the callback"}));
    m.dispatchOne();  // an empty queue: nothing happens
}

TEST_F(QelSDKManagerTest, CancelLogoutRunsAtOnceWithoutTheQueue) {
    QelSDKManager& m = manager();
    recordAll(m);
    // No frame runs in this test: the callback has been called by the time runCancelLogout
    // returns.
    m.runCancelLogout();
    EXPECT_EQ(seen, (std::vector<std::string>{"cancelLogout"}));
    EXPECT_EQ(m.pendingCount(), 0u);
    // With the callback emptied, the call does nothing and seen keeps its single entry.
    m.cancelLogout.reset();
    m.runCancelLogout();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(QelSDKManagerTest, ListenerResultsWithoutAManagerAreDroppedWithAWarningAndFindTheNextManager) {
    rt::LogCapture log;
    // The listener entry point is static and carries no manager, so it has to find the active one
    // itself, here from a thread that is not the engine's.
    std::thread sdk([] { QelSDKManager::reportFromListener(SDKCBType::LoginSuccess, "token-without-manager"); });
    sdk.join();
    frames(1);  // the warning posted on the SDK's thread is delivered at the start of the frame
    ASSERT_EQ(log.count(rt::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("no QelSDKManager is active"));
    // The warning says that a result was lost without quoting its token, which must stay out of
    // the log.
    EXPECT_FALSE(log.contains("token-without-manager"));

    QelSDKManager& m = manager();  // created: the listeners' manager, as there was none
    recordAll(m);
    // The static call now reaches the new manager, and only this result arrives: the token dropped
    // earlier was not kept for it.
    std::thread later([] { QelSDKManager::reportFromListener(SDKCBType::SignOutNowPlayer); });
    later.join();
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"signOutNowPlayer"}));

    // Destroying the manager also ends its role as the listeners' target, so the next report is
    // dropped instead of reaching a dead object.
    engine.destroyNow(m.sceneObject());
    manager_ = nullptr;
    QelSDKManager::reportFromListener(SDKCBType::LoginSuccess, "late");
    frames(1);
    // The same capture is still counting, so two means one more warning for "late".
    EXPECT_EQ(log.count(rt::LogLevel::Warning), 2u);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(QelSDKManagerTest, InstanceMakesTheFoundManagerTheListenersOne) {
    // The first manager becomes the listeners' one when it is created, because there is none yet;
    // creating the second does not change that.
    QelSDKManager* first = rt::SceneObject::create("first")->addComponent<QelSDKManager>();
    QelSDKManager* second = rt::SceneObject::create("second")->addComponent<QelSDKManager>();
    // instance() passes over the inactive object and finds the second manager, which also
    // redirects the listeners. The result below would otherwise wait in the first one's queue.
    first->sceneObject()->setActive(false);
    ASSERT_EQ(QelSDKManager::instance(), second);
    QelSDKManager::reportFromListener(SDKCBType::LoginSuccess, "x");
    EXPECT_EQ(second->pendingCount(), 1u);
    EXPECT_EQ(first->pendingCount(), 0u);
}

TEST_F(QelSDKManagerTest, ADestroyedManagerDiscardsItsPendingResults) {
    QelSDKManager& m = manager();
    recordAll(m);
    m.reportLoginSuccess("never");
    // The result is still queued at this point. Three more frames show that no later dispatch
    // delivers it.
    engine.destroyNow(m.sceneObject());
    frames(3);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace quarn::test

namespace quarn::test {
namespace {

TEST(QelSDKManagerFrames, AFrameWithNothingQueuedAllocatesNothing) {
    rt::Engine engine;
    QelSDKManager* m = rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
    std::size_t calls = 0;
    m->loginSuccess = std::function<void(std::string)>([&](std::string) { ++calls; });
    // The text is too long to be stored inside the string object, so the warm-up result needs heap
    // memory of its own.
    m->reportLoginSuccess("a token longer than the short-string buffer");
    // One frame delivers the result and the other two run idle, so that first-time allocations are
    // over before counting starts.
    for (int i = 0; i < 3; ++i) engine.tick(kFrame);
    ASSERT_EQ(calls, 1u);
    // Only ticks stand between start and stop, so anything counted comes from the frames
    // themselves.
    startCountingAllocations();
    for (int i = 0; i < 10; ++i) engine.tick(kFrame);
    EXPECT_EQ(stopCountingAllocations(), 0u);
}

}  // namespace
}  // namespace quarn::test
