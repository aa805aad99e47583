#pragma once
// A Lua state bound to the engine classes, the UI classes and the text widgets, for tests that drive the
// widgets from scripts.

#include <lua.hpp>

#include <memory>
#include <string>

#include "layer/ui/text/UiTextClasses.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/EngineClasses.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/ui/script/UiScriptClasses.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> uiTextRegistry() {
    static const std::shared_ptr<const rt::ClassRegistry> registry = [] {
        auto made = std::make_shared<rt::ClassRegistry>();
        rt::registerEngineClasses(*made);
        rt::registerUiClasses(*made);
        registerUiTextClasses(*made);
        made->finalize();
        return std::shared_ptr<const rt::ClassRegistry>(std::move(made));
    }();
    return registry;
}

// Owns a raw state and the binding over it.
class TextScriptHost {
public:
    TextScriptHost() : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        lua_ = std::make_unique<rt::LuaState>(L_);
        lua_->bindClasses(uiTextRegistry());
        lua_->start();
    }
    ~TextScriptHost() {
        lua_.reset();
        lua_close(L_);
    }
    TextScriptHost(const TextScriptHost&) = delete;
    TextScriptHost& operator=(const TextScriptHost&) = delete;

    void run(const std::string& code) { lua_->runChunk(code, "=test"); }
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const rt::LuaError& e) {
            return e.what();
        }
        return "<no error>";
    }
    rt::LuaState& lua() { return *lua_; }
    lua_State* raw() { return L_; }

private:
    lua_State* L_;
    std::unique_ptr<rt::LuaState> lua_;
};

}  // namespace quarn::test
