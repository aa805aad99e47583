#pragma once
// The module "layer.view": the ship view animators, the gyroscope camera components and the character-model
// helpers, over the input, UI and animation modules.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerViewModule();

}  // namespace quarn
