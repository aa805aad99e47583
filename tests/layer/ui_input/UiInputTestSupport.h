#pragma once
// Shared pieces of the pointer and trigger component tests: a fresh engine with its input, UI and event system,
// UI elements placed in screen pixels on an overlay canvas, pointer gestures injected through the input service
// one 60 fps frame at a time with the hold measured on the real-time clock, and a recorder of fired events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"

namespace quarn::test {

// Where the tests press: on the element they press.
const rt::Vector2 kPressPoint{200, 300};

class UiInputTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    // Slack for comparing times summed from frame steps.
    static constexpr double kTimeSlack = 1e-9;

    struct Fired {
        std::string what;
        double held;  // seconds since the last press went down, on the real-time clock
    };

    rt::Engine engine;
    std::vector<Fired> fired;

    rt::InputService& input() { return engine.service<rt::InputService>(); }
    rt::EventSystem& events() { return engine.service<rt::EventSystem>(); }

    void SetUp() override {
        engine.service<rt::UiService>();
        events();
        input();
        canvas_ = rt::SceneObject::create("canvas");
        canvas_->addComponent<rt::Canvas>();
    }

    rt::SceneObject& canvas() { return *canvas_; }

    // An object whose rect covers the screen pixels (x, y)-(x + w, y + h) under the canvas (or under another
    // object made here at (0, 0)).
    rt::SceneObject& makeBox(const std::string& name, rt::SceneObject& parent, float x, float y, float w, float h) {
        rt::SceneObject* o = rt::SceneObject::create(name, &parent);
        rt::UiRect& r = rt::UiRect::of(*o);
        r.setAnchorMin({0, 0});
        r.setAnchorMax({0, 0});
        r.setPivot({0, 0});
        r.setSizeDelta({w, h});
        r.setAnchoredPosition({x, y});
        return *o;
    }
    // makeBox with an image on it, so that the pointer hits it.
    rt::SceneObject& makeImage(const std::string& name, rt::SceneObject& parent, float x, float y, float w,
                               float h) {
        rt::SceneObject& o = makeBox(name, parent, x, y, w, h);
        o.addComponent<rt::Image>();
        return o;
    }

    // --- frames and the clock
    void frame(double dt = kFrame) { engine.tick(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    double now() const { return engine.clocks().realtimeSinceStartup(); }
    double held() const { return now() - pressTime_; }
    // Runs 60 fps frames until the last one ran `t` seconds after the press.
    void holdUntil(double t) {
        while (held() + kFrame <= t + kTimeSlack) frame();
    }

    // --- gestures with the mouse, each in a frame of its own
    void press(rt::Vector2 p) {
        input().injectMouseDown(0, p);
        markPress();
        frame();
    }
    // The next frame is the one a press goes down in (the clock sum is the one tick() makes).
    void markPress() { pressTime_ = now() + kFrame; }
    void move(rt::Vector2 p) {
        input().injectMouseMove(p);
        frame();
    }
    void release(rt::Vector2 p) {
        input().injectMouseUp(0, p);
        frame();
    }
    // The gesture's frame comes `t` seconds after the press.
    void moveAt(double t, rt::Vector2 p) {
        holdUntil(t - kFrame);
        move(p);
    }
    void releaseAt(double t, rt::Vector2 p) {
        holdUntil(t - kFrame);
        release(p);
    }

    // --- what fired
    template <class Event>
    void listen(Event& event, std::string what) {
        event.addListener([this, what] { fired.push_back(Fired{what, held()}); });
    }
    std::vector<std::string> firedNames() const {
        std::vector<std::string> out;
        for (const Fired& f : fired) out.push_back(f.what);
        return out;
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const Fired& f : fired) n += f.what == what ? 1 : 0;
        return n;
    }
    const Fired* first(const std::string& what) const {
        for (const Fired& f : fired) {
            if (f.what == what) return &f;
        }
        return nullptr;
    }

private:
    rt::SceneObject* canvas_ = nullptr;
    double pressTime_ = 0;
};

}  // namespace quarn::test
