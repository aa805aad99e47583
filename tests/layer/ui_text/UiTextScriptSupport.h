#pragma once
// The registry of the text widgets' module (with the modules it needs), and a Lua state bound to it for tests
// that drive the widgets from scripts.

#include <lua.hpp>

#include <memory>

#include "layer/ui/text/UiTextModule.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "tests/support/ScriptHost.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> uiTextRegistry() { return rt::registryFor({&layerUiTextModule}); }

class TextScriptHost : public ScriptHost {
public:
    TextScriptHost() : ScriptHost({&layerUiTextModule}) {}
};

}  // namespace quarn::test
