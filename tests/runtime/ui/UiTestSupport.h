#pragma once
// Small helpers shared by the UI tests: a fresh engine per test, UI objects made in one line, float checks.

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt::test {

class UiTest : public ::testing::Test {
protected:
    Engine engine;

    UiService& ui() { return engine.service<UiService>(); }
    void frame() { engine.tick(1.0 / 60.0); }

    // An object with a UiRect under `parent`, sized and anchored at once.
    UiRect& makeRect(const std::string& name, SceneObject* parent, Vector2 size = {100, 100},
                     Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                     Vector2 pivot = {0.5f, 0.5f}) {
        SceneObject* o = SceneObject::create(name, parent);
        UiRect& r = UiRect::of(*o);
        r.setAnchorMin(anchorMin);
        r.setAnchorMax(anchorMax);
        r.setPivot(pivot);
        r.setSizeDelta(size);
        r.setAnchoredPosition(Vector2::zero());
        return r;
    }
};

inline void expectNear(Vector2 actual, Vector2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

inline void expectNear(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void expectNear(Rect actual, Rect expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.width, expected.width, tol);
    EXPECT_NEAR(actual.height, expected.height, tol);
}

}  // namespace quarn::rt::test
