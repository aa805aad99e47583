#pragma once
// A Lua state bound to the engine classes, Input, the UI classes, the animation runtimes and the view components,
// for tests that drive the components from scripts.

#include <lua.hpp>

#include <memory>
#include <string>

#include "layer/view/ViewClasses.h"
#include "runtime/anim/AnimScriptClasses.h"
#include "runtime/input/InputScriptClasses.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/EngineClasses.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/ui/script/UiScriptClasses.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> viewRegistry() {
    static const std::shared_ptr<const rt::ClassRegistry> registry = [] {
        auto made = std::make_shared<rt::ClassRegistry>();
        rt::registerEngineClasses(*made);
        rt::registerInputClasses(*made);
        rt::registerUiClasses(*made);
        rt::registerAnimClasses(*made);
        registerViewClasses(*made);
        made->finalize();
        return std::shared_ptr<const rt::ClassRegistry>(std::move(made));
    }();
    return registry;
}

// Owns a raw state and the binding over it.
class ViewScriptHost {
public:
    ViewScriptHost() : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        lua_ = std::make_unique<rt::LuaState>(L_);
        lua_->bindClasses(viewRegistry());
        lua_->start();
    }
    ~ViewScriptHost() {
        lua_.reset();
        lua_close(L_);
    }
    ViewScriptHost(const ViewScriptHost&) = delete;
    ViewScriptHost& operator=(const ViewScriptHost&) = delete;

    void run(const std::string& code) { lua_->runChunk(code, "=test"); }
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const rt::LuaError& e) {
            return e.what();
        }
        return "<no error>";
    }
    void setGlobal(const char* name, rt::Object* o) {
        lua_->pushObject(o);
        lua_setglobal(L_, name);
    }
    // The value of a Lua expression as a string (tostring) or a number.
    std::string text(const std::string& expression) {
        run("__result = tostring(" + expression + ")");
        lua_getglobal(L_, "__result");
        std::string out = lua_tostring(L_, -1);
        lua_pop(L_, 1);
        return out;
    }
    double number(const std::string& expression) {
        run("__result = " + expression);
        lua_getglobal(L_, "__result");
        double out = lua_tonumber(L_, -1);
        lua_pop(L_, 1);
        return out;
    }
    rt::LuaState& lua() { return *lua_; }
    lua_State* raw() { return L_; }

private:
    lua_State* L_;
    std::unique_ptr<rt::LuaState> lua_;
};

}  // namespace quarn::test
