#pragma once
// The base of the tests that put UI objects on screen and point at them: a fresh engine with its UI, event system
// and input, objects placed in screen pixels under an overlay canvas (one unit is one pixel, the origin at the
// screen's bottom-left), and mouse and touch gestures injected through the input service, each in a frame of its
// own, so every test runs through real frames and real event dispatch.

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/input/Touch.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"

namespace quarn::test {

class PointerUiTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    rt::Engine engine;

    rt::InputService& input() { return engine.service<rt::InputService>(); }
    rt::EventSystem& events() { return engine.service<rt::EventSystem>(); }
    rt::UiService& ui() { return engine.service<rt::UiService>(); }

    void SetUp() override {
        ui();
        events();
        input();
    }

    void frame(double dt = kFrame) { engine.tick(dt); }
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // An object whose rect covers the screen pixels (x, y)-(x + w, y + h) when its parent is anchored at the
    // screen's bottom-left (an overlay canvas, or another object made by this function at (0, 0)).
    static rt::SceneObject& makeBox(const std::string& name, rt::SceneObject& parent, float x, float y, float w,
                                    float h) {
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
    static rt::SceneObject& makeImage(const std::string& name, rt::SceneObject& parent, float x, float y, float w,
                                      float h) {
        rt::SceneObject& o = makeBox(name, parent, x, y, w, h);
        o.addComponent<rt::Image>();
        return o;
    }

    // --- gestures, one frame per step (the mouse's left button)
    void mouseMove(rt::Vector2 p) {
        input().injectMouseMove(p);
        frame();
    }
    // The press moves the mouse to `p` first, in the same frame.
    void mouseDown(rt::Vector2 p) {
        input().injectMouseDown(0, p);
        frame();
    }
    void mouseUp(rt::Vector2 p) {
        input().injectMouseUp(0, p);
        frame();
    }
    void click(rt::Vector2 p) {
        mouseDown(p);
        mouseUp(p);
    }
    void touch(int finger, rt::TouchPhase phase, rt::Vector2 p) {
        input().injectTouch(finger, phase, p);
        frame();
    }
};

}  // namespace quarn::test
