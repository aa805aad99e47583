#pragma once
// The module "runtime.script": the engine's own classes for scripts (registerEngineClasses), which every other
// module's classes build on.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& scriptModule();

}  // namespace quarn::rt
