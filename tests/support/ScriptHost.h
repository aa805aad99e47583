#pragma once
// The registry fixture: a fresh raw Lua state with the standard libraries and a LuaState over it, bound to the
// class registry of some modules (their dependencies included) and started.
#include <initializer_list>
#include <memory>
#include <string>

#include "runtime/core/Module.h"

struct lua_State;

namespace quarn::rt {
class ClassRegistry;
class LuaState;
class Object;
}  // namespace quarn::rt

namespace quarn::test {

class ScriptHost {
public:
    explicit ScriptHost(std::initializer_list<rt::ModuleRef> modules);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    void run(const std::string& code);
    // The message of the Lua error `code` raises, or "<no error>".
    std::string errorOf(const std::string& code);
    void setGlobal(const char* name, rt::Object* object);

    rt::LuaState& lua() { return *lua_; }
    lua_State* raw() { return L_; }
    const rt::ClassRegistry& registry() const { return *registry_; }

private:
    std::shared_ptr<const rt::ClassRegistry> registry_;
    lua_State* L_;
    std::unique_ptr<rt::LuaState> lua_;
};

}  // namespace quarn::test
