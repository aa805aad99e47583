#pragma once
// The module "runtime.scene": scripts load scene files (replacing the loaded scenes or adding to them) and copy
// prefabs loaded as resources.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& sceneModule();

}  // namespace quarn::rt
