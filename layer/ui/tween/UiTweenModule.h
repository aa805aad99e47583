#pragma once
// The module "layer.ui.tween": tweener components and tween sequences, over the UI and tweening modules.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiTweenModule();

}  // namespace quarn
