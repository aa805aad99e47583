// The SDK result queue under real threads: producer threads enqueue while the main thread dispatches, none of
// their results is lost and each producer's arrive in its own order; listeners keep reporting while the main
// thread destroys and replaces the manager. Built a second time under ThreadSanitizer (the tsan preset).
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <string>
#include <thread>
#include <vector>

#include "layer/platform/QelSDKManager.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"

namespace quarn::test {
namespace {

#ifndef QUARN_QUEUE_RECORDS_PER_PRODUCER
#define QUARN_QUEUE_RECORDS_PER_PRODUCER 100000
#endif

TEST(SdkQueueThreads, EightProducersLoseNothingAndKeepTheirOrder) {
    constexpr int kProducers = 8;
    constexpr int kEach = QUARN_QUEUE_RECORDS_PER_PRODUCER;
    rt::Engine engine;
    QelSDKManager* manager = rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
    ASSERT_EQ(QelSDKManager::instance(), manager);

    std::vector<int> next(kProducers, 0);
    long long received = 0;
    bool ordered = true;
    // Tokens are "<producer>:<sequence>"; half the producers go through the listener path (the atomic read of the
    // listeners' manager), half call the manager's own enqueue operation.
    manager->loginSuccess = std::function<void(std::string)>([&](std::string token) {
        int producer = 0, sequence = 0;
        const char* p = token.data();
        const char* end = p + token.size();
        auto r = std::from_chars(p, end, producer);
        std::from_chars(r.ptr + 1, end, sequence);
        if (producer < 0 || producer >= kProducers || sequence != next[producer]) ordered = false;
        else ++next[producer];
        ++received;
    });

    std::atomic<int> ready{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kProducers; ++t) {
        producers.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kProducers) std::this_thread::yield();
            std::string token;
            for (int i = 0; i < kEach; ++i) {
                token = std::to_string(t) + ":" + std::to_string(i);
                if (t % 2 == 0) manager->reportLoginSuccess(token);
                else QelSDKManager::reportFromListener(SDKCBType::LoginSuccess, token);
            }
        });
    }
    const long long total = static_cast<long long>(kProducers) * kEach;
    // One dispatch step at a time, straight from the main thread, while the producers run.
    while (received < total && ordered) manager->dispatchOne();
    for (auto& p : producers) p.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(received, total);
    EXPECT_EQ(manager->pendingCount(), 0u);
    for (int t = 0; t < kProducers; ++t) EXPECT_EQ(next[t], kEach) << "producer " << t;
}

TEST(SdkQueueThreads, ListenersKeepReportingWhileManagersComeAndGo) {
    rt::Engine engine;
    rt::LogCapture quiet;
    std::atomic<bool> stop{false};
    std::atomic<long long> sent{0};
    std::vector<std::thread> listeners;
    for (int t = 0; t < 4; ++t) {
        listeners.emplace_back([&] {
            while (!stop.load()) {
                QelSDKManager::reportFromListener(SDKCBType::LoginSuccess, "token");
                sent.fetch_add(1);
            }
        });
    }
    while (sent.load() < 100) std::this_thread::yield();
    long long delivered = 0;
    int roundsDelivered = 0;
    for (int round = 0; round < 50; ++round) {
        QelSDKManager* m = rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
        long long before = delivered;
        m->loginSuccess = std::function<void(std::string)>([&](std::string) { ++delivered; });
        // Frames until this manager has had a result (the listeners run all along), at least 20.
        for (int i = 0; i < 20 || (delivered == before && i < 100000); ++i) engine.tick(1.0 / 60);
        roundsDelivered += delivered > before ? 1 : 0;
        engine.destroyNow(m->sceneObject());
        engine.tick(1.0 / 60);  // results with no manager meanwhile: warnings, delivered here
    }
    stop.store(true);
    for (auto& t : listeners) t.join();
    EXPECT_GT(sent.load(), 0);
    EXPECT_EQ(roundsDelivered, 50) << "every manager got results while it lived";
    EXPECT_LE(delivered, sent.load());
}

}  // namespace
}  // namespace quarn::test
