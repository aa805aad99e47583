#pragma once
// The module "runtime.physics2d": the 2D collider classes and the physics service that reports trigger
// contacts in each fixed step.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& physics2dModule();

}  // namespace quarn::rt
