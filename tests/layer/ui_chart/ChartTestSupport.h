#pragma once
// Shared pieces of the chart and follower tests: a fresh engine with the UI service on the default 1080 x 1920
// screen, cameras and canvases in each render mode, and a Lua state bound to the chart module's classes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "layer/ui/chart/UiChartModule.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Vector3.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "tests/support/ScriptHost.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> chartRegistry() { return rt::registryFor({&layerUiChartModule}); }

// Vectors compared to within `tolerance` on every axis, with the values in the message.
inline ::testing::AssertionResult near3(const rt::Vector3& got, const rt::Vector3& want, float tolerance) {
    if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
        std::fabs(got.z - want.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

class ChartTest : public ::testing::Test {
protected:
    static constexpr float kScreenW = 1080.0f, kScreenH = 1920.0f;

    rt::Engine engine;

    void SetUp() override { engine.service<rt::UiService>(); }
    void TearDown() override { host_.reset(); }

    void frame() { engine.tick(1.0 / 60.0); }

    // A camera at `position`, turned by Euler angles in degrees (z, then x, then y), looking along its +z.
    rt::Camera& makeCamera(const std::string& name, rt::Vector3 position, rt::Vector3 euler = {}, bool main = true) {
        rt::SceneObject* o = rt::SceneObject::create(name);
        o->setPosition(position);
        o->setEulerAngles(euler);
        rt::Camera* c = o->addComponent<rt::Camera>();
        c->setMainCamera(main);
        return *c;
    }

    // A root canvas; camera mode takes `camera` as its world camera, world space leaves it placed by the test.
    rt::Canvas& makeCanvas(const std::string& name, rt::CanvasRenderMode mode, rt::Camera* camera = nullptr,
                           float scaleFactor = 1.0f) {
        rt::SceneObject* o = rt::SceneObject::create(name);
        rt::Canvas* c = o->addComponent<rt::Canvas>();
        c->setScaleFactor(scaleFactor);
        c->setWorldCamera(camera);
        c->setRenderMode(mode);
        rt::UiRect::of(*o);
        return *c;
    }

    // A small UI element directly under `parent`.
    rt::UiRect& makeElement(const std::string& name, rt::SceneObject& parent) {
        rt::SceneObject* o = rt::SceneObject::create(name, &parent);
        rt::UiRect& r = rt::UiRect::of(*o);
        r.setSizeDelta({80, 12});
        return r;
    }

    // --- Lua: a state bound to the chart module's classes (and the engine and UI classes it needs)
    void bindLua() { host_ = std::make_unique<ScriptHost>(std::initializer_list<rt::ModuleRef>{&layerUiChartModule}); }
    void run(const std::string& code) { host_->run(code); }
    // The message of the Lua error `code` raises ("" when it runs through).
    std::string errorOf(const std::string& code) {
        const std::string e = host_->errorOf(code);
        return e == "<no error>" ? std::string() : e;
    }
    void setGlobal(const char* name, rt::Object* object) { host_->setGlobal(name, object); }
    lua_State* raw() const { return host_->raw(); }
    rt::LuaState& lua() { return host_->lua(); }

private:
    std::unique_ptr<ScriptHost> host_;
};

}  // namespace quarn::test
