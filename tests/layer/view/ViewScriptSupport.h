#pragma once
// The registry of the view components' module (with the modules it needs: input, the UI and the animation
// runtimes), and a Lua state bound to it for tests that drive the components from scripts.

#include <lua.hpp>

#include <memory>
#include <string>

#include "layer/view/ViewModule.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "tests/support/ScriptHost.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> viewRegistry() { return rt::registryFor({&layerViewModule}); }

class ViewScriptHost : public ScriptHost {
public:
    ViewScriptHost() : ScriptHost({&layerViewModule}) {}

    // The value of a Lua expression as a string (tostring) or a number.
    std::string text(const std::string& expression) {
        run("__result = tostring(" + expression + ")");
        lua_getglobal(raw(), "__result");
        std::string out = lua_tostring(raw(), -1);
        lua_pop(raw(), 1);
        return out;
    }
    double number(const std::string& expression) {
        run("__result = " + expression);
        lua_getglobal(raw(), "__result");
        double out = lua_tonumber(raw(), -1);
        lua_pop(raw(), 1);
        return out;
    }
};

}  // namespace quarn::test
