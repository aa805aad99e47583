#pragma once
// Shared pieces of the chart and follower tests: a fresh engine with the UI service on the default 1080 x 1920
// screen, cameras and canvases in each render mode, and a Lua state bound to the engine, UI and chart classes.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "layer/ui/chart/UiChartClasses.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Vector3.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/EngineClasses.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/script/UiScriptClasses.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> chartRegistry() {
    static const std::shared_ptr<const rt::ClassRegistry> registry = [] {
        auto made = std::make_shared<rt::ClassRegistry>();
        rt::registerEngineClasses(*made);
        rt::registerUiClasses(*made);
        registerUiChartClasses(*made);
        made->finalize();
        return std::shared_ptr<const rt::ClassRegistry>(std::move(made));
    }();
    return registry;
}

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
    void TearDown() override {
        lua_.reset();
        if (L_) lua_close(L_);
    }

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

    // --- Lua
    void bindLua() {
        L_ = luaL_newstate();
        luaL_openlibs(L_);
        lua_ = std::make_unique<rt::LuaState>(L_);
        lua_->bindClasses(chartRegistry());
        lua_->start();
    }
    void run(const std::string& code) { lua_->runChunk(code, "=test"); }
    // The message of the Lua error `code` raises ("" when it runs through).
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const rt::LuaError& e) {
            return e.what();
        }
        return "";
    }
    template <class T>
    void setGlobal(const char* name, T* object) {
        lua_->pushObject(object);
        lua_setglobal(L_, name);
    }
    lua_State* raw() const { return L_; }
    rt::LuaState& lua() { return *lua_; }

private:
    lua_State* L_ = nullptr;
    std::unique_ptr<rt::LuaState> lua_;
};

}  // namespace quarn::test
