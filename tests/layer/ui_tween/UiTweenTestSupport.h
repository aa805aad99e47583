#pragma once
// The fixture of the tweener and sequence tests: an engine whose frames are 1/64 s (so sums of frame times are
// exact), a clock of the tween time since the last play started, and small builders for UI objects.
#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/tween/TweenService.h"
#include "runtime/ui/UiRect.h"

namespace quarn::test {

// The easing code of linear tweens.
constexpr int kLinear = 1;

class UiTweenTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64;

    rt::Engine engine;
    rt::TweenService& tweens = engine.service<rt::TweenService>();
    // Seconds of tween time since the tweens made before startTweens() began (they begin at 0 on its frame).
    double clock = 0;

    // Callbacks of tweens still running capture the test's locals: drop them before those are gone.
    void TearDown() override { tweens.killAll(); }

    // Runs the frame on which tweens made since the last frame begin; the clock starts at 0 there.
    void startTweens() {
        engine.tick(kFrame);
        clock = 0;
    }
    // Runs frames until one more would pass `seconds` of tween time, so the clock ends within one frame before
    // `seconds`. Tests check 0.02 s (more than a frame) before and after the moment something happens: "at
    // 0.58" is before an event at 0.6 and "at 0.62" after it.
    void runTo(double seconds) {
        while (clock + kFrame <= seconds + 1e-12) {
            engine.tick(kFrame);
            clock += kFrame;
        }
    }

    rt::SceneObject* object(const char* name, rt::SceneObject* parent = nullptr) {
        return rt::SceneObject::create(name, parent);
    }
    // An object with a UiRect of the given size delta.
    rt::SceneObject* uiObject(const char* name, rt::SceneObject* parent = nullptr, rt::Vector2 size = {100, 100}) {
        rt::SceneObject* o = rt::SceneObject::create(name, parent);
        o->addComponent<rt::UiRect>()->setSizeDelta(size);
        return o;
    }
};

}  // namespace quarn::test
