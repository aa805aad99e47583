#pragma once
// A fresh engine and raw Lua state per test, wrapped in a LuaState bound to the registry of the test classes;
// short inline Lua against it.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "tests/runtime/script/TestClasses.h"

namespace quarn::rt::test {

class ScriptFixture : public ::testing::Test {
protected:
    ScriptFixture() {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua = std::make_unique<LuaState>(L);
        lua->bindClasses(registry);
    }
    ~ScriptFixture() override {
        lua.reset();  // the wrapper never closes the raw state: the test does
        if (L) lua_close(L);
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

    // tostring(expr), evaluated in the state.
    std::string eval(const std::string& expr) {
        std::string code = "return tostring(" + expr + ")";
        if (luaL_loadbuffer(L, code.data(), code.size(), "eval") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string msg = lua_tostring(L, -1);
            lua_pop(L, 1);
            throw std::runtime_error(msg);
        }
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    double num(const std::string& expr) { return std::stod(eval(expr)); }
    bool truth(const std::string& expr) { return eval("(" + expr + ") and true or false") == "true"; }

    void setGlobal(const char* name, Object* o) {
        lua->pushObject(o);
        lua_setglobal(L, name);
    }

    Counter* makeCounter(const char* global = "c") {
        SceneObject* so = SceneObject::create("holder");
        auto* c = so->addComponent<Counter>();
        if (global) setGlobal(global, c);
        return c;
    }

    Engine engine;
    std::shared_ptr<const ClassRegistry> registry = registryFor({&testClassesModule});
    lua_State* L = nullptr;
    std::unique_ptr<LuaState> lua;
};

}  // namespace quarn::rt::test
