#pragma once
// What the tween script tests ask of their Lua state: run a chunk, the error a chunk raises, a number or a truth
// evaluated in the state, an object as a global. The fixture opens the state (with the libraries and JIT mode it
// needs), binds it and closes it.
#include <lua.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/Object.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"

namespace quarn::rt::test {

struct LuaCalls {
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
