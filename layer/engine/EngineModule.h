#pragma once
// The module "layer.engine": the script host's classes (quarn.QuarnBehaviour, quarn.EditorResourceManager, and
// the scene-only start-up components Main and QuarnConsole).
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerEngineModule();

}  // namespace quarn
