#pragma once
// An engine and a Lua state with the engine's and the platform folder's classes bound, for the platform tests.
#include <lua.hpp>

#include <memory>
#include <string>

#include "layer/platform/PlatformModule.h"
#include "runtime/core/Engine.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"

namespace quarn::test {

// One frame of the platform tests.
constexpr double kFrame = 1.0 / 60;

inline std::shared_ptr<const rt::ClassRegistry> platformRegistry() { return rt::registryFor({&layerPlatformModule}); }

struct PlatformScript {
    PlatformScript() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua = std::make_unique<rt::LuaState>(L);
        lua->bindClasses(platformRegistry());
        lua->start();
    }
    ~PlatformScript() {
        lua.reset();
        lua_close(L);
    }
    void run(const std::string& code) { lua->runChunk(code, "test"); }
    // The global `name` as a string ("" when it is not one).
    std::string global(const char* name) {
        lua_getglobal(L, name);
        std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return s;
    }

    lua_State* L;
    std::unique_ptr<rt::LuaState> lua;
};

}  // namespace quarn::test
