#pragma once
// The registry of the pointer and trigger components' module (with the modules it needs), for tests that drive
// the components from scripts (a ScriptHost bound to it) or place them from scene files.
#include <lua.hpp>

#include <memory>

#include "layer/ui/input/UiInputModule.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "tests/support/ScriptHost.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> uiInputRegistry() { return rt::registryFor({&layerUiInputModule}); }

}  // namespace quarn::test
