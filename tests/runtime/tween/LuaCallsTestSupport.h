#pragma once
// What the tween script tests share: an engine with its tween service, frames of 1/64 s (so that sums of frame
// times are exact), and a Lua state bound with the tween module's classes, opened with the JIT on or off, in which
// they run a chunk, read the error a chunk raises, evaluate a number or a truth, and set an object as a global.
#include <lua.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/Engine.h"
#include "runtime/core/Object.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/script/TweenModule.h"

namespace quarn::rt::test {

struct LuaCalls {
    static constexpr double kFrame = 1.0 / 64;

    // The binding picks its path when it binds the classes: with the JIT off it binds the C API alone.
    void open(bool jitOff) {
        L = luaL_newstate();
        luaL_openlibs(L);
        if (jitOff) luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        lua = std::make_unique<LuaState>(L);
        lua->bindClasses(registryFor({&tweenModule}));
        lua->start();
    }
    ~LuaCalls() {
        tweens.killAll();  // their Lua functions go before the state does
        lua.reset();
        if (L) lua_close(L);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }

    Engine engine;
    TweenService& tweens = engine.service<TweenService>();
    lua_State* L = nullptr;
    std::unique_ptr<LuaState> lua;

    void setGlobal(const char* name, Object* o) {
        lua->pushObject(o);
        lua_setglobal(L, name);
    }
    void run(std::string_view code) { lua->runChunk(code, "=test"); }
    // The message of the Lua error `code` raises, or "<no error>".
    std::string errorOf(std::string_view code) {
        try {
            run(code);
        } catch (const LuaError& e) {
            return e.what();
        }
        return "<no error>";
    }
    double num(const std::string& expr) {
        run("__value = " + expr);
        lua_getglobal(L, "__value");
        const double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
    bool truth(const std::string& expr) { return num("(" + expr + ") and 1 or 0") == 1; }
};

}  // namespace quarn::rt::test
