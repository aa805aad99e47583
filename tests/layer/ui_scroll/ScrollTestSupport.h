#pragma once
// Shared pieces of the scroll list tests: the pointer fixture of tests/support with an overlay canvas, and drags
// made of its gestures.

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/SceneObject.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/Canvas.h"
#include "tests/support/PointerUiTest.h"

namespace quarn::test {

using rt::Vector2;

class ScrollTest : public PointerUiTest {
protected:
    void SetUp() override {
        PointerUiTest::SetUp();
        canvas = rt::SceneObject::create("canvas")->addComponent<rt::Canvas>();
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
