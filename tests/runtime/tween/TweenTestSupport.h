#pragma once
// Small fixtures for the tween tests: an engine with its tween service, and a component with a float to tween.
#include <gtest/gtest.h>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/tween/TweenService.h"

namespace quarn::rt::test {

// The tests' frame time: a power of two, so that sums of frame times are exact.
constexpr double kDt = 0.125;

class Dial : public Component {
    QUARN_OBJECT(Dial, Component)
public:
    float value = 0;
    int writes = 0;
    float getValue() const { return value; }
    void setValue(float v) {
        value = v;
        ++writes;
    }
};

// Frame times are powers of two so that sums of them are exact and "at 0.5 s" means exactly that.
class TweenTest : public ::testing::Test {
protected:
    Engine engine;
    TweenService& tweens = engine.service<TweenService>();

    void frames(int count, double dt) {
        for (int i = 0; i < count; ++i) engine.tick(dt);
    }
    // A tween of the dial's value.
    Tween dialTo(Dial& dial, float end, float duration) {
        return tweens.to(dial, &Dial::getValue, &Dial::setValue, end, duration);
    }
    // A tween of a plain float the test owns.
    Tween floatTo(float* v, float end, float duration) {
        return tweens.to([v] { return *v; }, [v](float x) { *v = x; }, end, duration);
    }
    Dial& makeDial(const char* name = "dial") { return *SceneObject::create(name)->addComponent<Dial>(); }
};

}  // namespace quarn::rt::test
