#pragma once
// Shared pieces of the view component tests: a fresh engine with input, the UI and the event system, UI panels
// placed by anchored position, rotations compared by the angle between them (worked out in double precision),
// and frames of a chosen game-time step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"

namespace quarn::test {

using rt::Quaternion;
using rt::Vector2;
using rt::Vector3;

// The angle in degrees of the rotation from a to b, without the loss of acos near 1.
inline double angleBetween(Quaternion a, Quaternion b) {
    const Quaternion d = Quaternion::inverse(a) * b;
    const double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    return 2.0 * std::atan2(v, std::fabs(double(d.w))) * 180.0 / 3.14159265358979323846;
}

inline double lengthOf(Quaternion q) {
    return std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
}

class ViewTest : public ::testing::Test {
protected:
    rt::Engine engine;

    rt::InputService& input() { return engine.service<rt::InputService>(); }
    rt::Gyroscope& gyro() { return input().gyro(); }

    void SetUp() override {
        input();
        engine.service<rt::EventSystem>();
        engine.service<rt::UiService>();
    }

    void frame(double dt = 1.0 / 60.0) { engine.tick(dt); }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // A 300 x 200 panel anchored at the middle of its parent, its pivot at its centre.
    rt::SceneObject& makePanel(const std::string& name, Vector2 anchored, rt::SceneObject* parent = nullptr) {
        rt::SceneObject* o = rt::SceneObject::create(name, parent);
        rt::UiRect& r = rt::UiRect::of(*o);
        r.setSizeDelta({300, 200});
        r.setAnchoredPosition(anchored);
        return *o;
    }
    static Vector2 anchoredOf(const rt::SceneObject& o) { return o.getComponent<rt::UiRect>()->anchoredPosition(); }
};

inline void expectNear(Vector2 actual, Vector2 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

inline void expectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace quarn::test
