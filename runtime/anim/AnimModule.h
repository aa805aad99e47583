#pragma once
// The module "runtime.anim": the animation runtimes' classes for scripts and scene files (skeleton and model
// data, their renderers and the model raycaster) and the service that loads skeleton and model files by path.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& animModule();

}  // namespace quarn::rt
