/*
 * Builds a Lua state bound to the given modules' classes, then runs test chunks in it and turns
 * Lua errors into strings to compare.
 */
#include "tests/support/ScriptHost.h"

#include <lua.hpp>

#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"

namespace quarn::test {

ScriptHost::ScriptHost(std::initializer_list<rt::ModuleRef> modules)
    : registry_(rt::registryFor(modules)), L_(luaL_newstate()) {
    luaL_openlibs(L_);
    lua_ = std::make_unique<rt::LuaState>(L_);
    lua_->bindClasses(registry_);
    lua_->start();
}

ScriptHost::~ScriptHost() {
    // Members are destroyed after this body, so without the reset the wrapper would outlive the
    // state it points to.
    lua_.reset();  // the wrapper never closes the raw state
    lua_close(L_);
}

void ScriptHost::run(const std::string& code) { lua_->runChunk(code, "=test"); }

std::string ScriptHost::errorOf(const std::string& code) {
    try {
        // Only LuaError becomes a string; other exceptions reach the caller.
        run(code);
    } catch (const rt::LuaError& e) {
        return e.what();
    }
    return "<no error>";
}

void ScriptHost::setGlobal(const char* name, rt::Object* object) {
    lua_->pushObject(object);
    lua_setglobal(L_, name);
}

}  // namespace quarn::test
