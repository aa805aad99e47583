#pragma once
// A Lua state bound to the engine classes and the pointer and trigger components, for tests that drive the
// components from scripts.

#include <lua.hpp>

#include <memory>
#include <string>

#include "layer/ui/input/UiInputClasses.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/physics2d/Physics2DScriptClasses.h"
#include "runtime/script/EngineClasses.h"
#include "runtime/ui/script/UiScriptClasses.h"
#include "runtime/script/LuaState.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> uiInputRegistry() {
    static const std::shared_ptr<const rt::ClassRegistry> registry = [] {
        auto made = std::make_shared<rt::ClassRegistry>();
        rt::registerEngineClasses(*made);
        rt::registerUiClasses(*made);
        rt::registerPhysics2DClasses(*made);
        registerUiInputClasses(*made);
        made->finalize();
        return std::shared_ptr<const rt::ClassRegistry>(std::move(made));
    }();
    return registry;
}

// Owns a raw state and the binding over it.
class ScriptHost {
public:
    ScriptHost() : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        lua_ = std::make_unique<rt::LuaState>(L_);
        lua_->bindClasses(uiInputRegistry());
        lua_->start();
    }
    ~ScriptHost() {
        lua_.reset();
        lua_close(L_);
    }
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    void run(const std::string& code) { lua_->runChunk(code, "test"); }
    rt::LuaState& lua() { return *lua_; }

private:
    lua_State* L_;
    std::unique_ptr<rt::LuaState> lua_;
};

}  // namespace quarn::test
