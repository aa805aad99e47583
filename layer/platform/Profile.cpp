/*
 * Writes statistics to one text label and captured errors to another. onUpdate counts frames,
 * refreshes the statistics when real time passes showTime, and advances the timer that empties the
 * message label. Log entries come in between through a subscription that lasts from onCreate to
 * onDestroy or the destructor, and each captured one restarts that timer.
 */
#include "layer/platform/Profile.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/TextLabel.h"

namespace quarn {

Profile::~Profile() { unsubscribe(); }

void Profile::onCreate() {
    if (rt::SceneObject* o = sceneObject()) o->markSurviveSceneLoads();
    // Due from now on, so the first statistics do not wait a full second.
    showTime = static_cast<float>(rt::Engine::current().clocks().realtimeSinceStartup());
    // A negative token means not subscribed; the check keeps a repeated onCreate from capturing
    // each message twice.
    if (logToken_ < 0) {
        // The token, not `this`, decides whether a call still reaches the component: the subscription goes with it.
        logToken_ = rt::Log::subscribe([this](const rt::LogEntry& entry) { handleLog(entry); });
    }
}

void Profile::onDestroy() { unsubscribe(); }

void Profile::unsubscribe() {
    if (logToken_ >= 0) rt::Log::unsubscribe(logToken_);
    // Lets the destructor run after onDestroy without unsubscribing a second time.
    logToken_ = -1;
}

void Profile::onUpdate() {
    const rt::Clocks& clocks = rt::Engine::current().clocks();
    ++frameCount;
    const double now = clocks.realtimeSinceStartup();
    if (now > showTime) {
        // Counted from now, not from the missed due time, so a long stall leads to one refresh and
        // not several in a row.
        showTime = static_cast<float>(now + 1.0);
        const rt::MemoryStats memory = rt::currentMemoryStats();
        char text[256];
        std::snprintf(text, sizeof text, "FPS %.2f\nAllocated %.2f MB\nReserved %.2f MB\nUnused %.2f MB\nSpeed %.2f X",
                      static_cast<double>(frameCount), static_cast<double>(memory.allocated) / Denominator,
                      static_cast<double>(memory.reserved) / Denominator,
                      static_cast<double>(memory.unusedReserved) / Denominator, std::floor(clocks.timeScale()));
        if (rt::TextLabel* label = systemInfo.get()) label->setText(text);
        frameCount = 0;
    }
    clearTimer += static_cast<float>(clocks.deltaTime());
    if (clearTimer > kClearAfterSeconds) {
        clearTimer = 0.0f;
        clearScreen();
    }
}

void Profile::handleLog(const rt::LogEntry& entry) {
    if (entry.level == rt::LogLevel::Error || entry.level == rt::LogLevel::Exception) logScreen(entry.message);
}

void Profile::logScreen(std::string_view message) {
    if (rt::TextLabel* label = debugOutput.get()) {
        std::string text = label->text();
        text.append(message);
        text.push_back('\n');
        label->setText(text);
    }
    // Restarts even without a label: a message at 19 seconds puts off the emptying until 20 more
    // have passed.
    clearTimer = 0.0f;
}

void Profile::clearScreen() {
    if (rt::TextLabel* label = debugOutput.get()) label->setText("");
}

}  // namespace quarn
