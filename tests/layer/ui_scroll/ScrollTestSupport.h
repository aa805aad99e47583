#pragma once
// Shared pieces of the scroll list tests: a fresh engine with its UI, input and event system, UI objects placed
// in screen pixels on an overlay canvas (one unit is one pixel), and pointer gestures injected through the
// input service one frame at a time, so that every test runs through real frames and real event dispatch.

#include <gtest/gtest.h>

#include <string>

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

using rt::Vector2;

class ScrollTest : public ::testing::Test {
protected:
    rt::Engine engine;
    static constexpr double kFrame = 1.0 / 60.0;

    rt::InputService& input() { return engine.service<rt::InputService>(); }

    void SetUp() override {
        engine.service<rt::UiService>();
        engine.service<rt::EventSystem>();
        input();
        canvas = rt::SceneObject::create("canvas")->addComponent<rt::Canvas>();
    }

    void frame() { engine.tick(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // An object whose rect covers the screen pixels (x, y) to (x + w, y + h) under the canvas (or under an
    // object made by this function at the canvas's origin).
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
    // makeBox with an image, a raycast target.
    rt::SceneObject& makeImage(const std::string& name, rt::SceneObject& parent, float x, float y, float w, float h) {
        rt::SceneObject& o = makeBox(name, parent, x, y, w, h);
        o.addComponent<rt::Image>();
        return o;
    }

    // --- gestures, one frame per step (left mouse button)
    void mouseMove(Vector2 p) {
        input().injectMouseMove(p);
        frame();
    }
    void mouseDown(Vector2 p) {
        input().injectMouseMove(p);
        input().injectMouseDown(0, p);
        frame();
    }
    void mouseUp(Vector2 p) {
        input().injectMouseUp(0, p);
        frame();
    }
    void click(Vector2 p) {
        mouseDown(p);
        mouseUp(p);
    }

    // Presses at `from` and moves past the drag threshold (11 pixels along `direction`, which begins the drag
    // there, so that part is not carried over), then moves `steps` frames by `step`. The press stays held;
    // the pointer ends at `pointer`.
    void beginDrag(Vector2 from, Vector2 direction) {
        mouseDown(from);
        pointer = from + direction * 11.0f;
        mouseMove(pointer);
    }
    void dragSteps(Vector2 step, int steps) {
        for (int i = 0; i < steps; ++i) {
            pointer += step;
            mouseMove(pointer);
        }
    }
    // Holds still long enough for the drag's speed estimate to die away (so the release does not fling).
    void holdStill(int n = 60) { frames(n); }
    void release() { mouseUp(pointer); }

    rt::Canvas* canvas = nullptr;
    Vector2 pointer;
};

}  // namespace quarn::test
