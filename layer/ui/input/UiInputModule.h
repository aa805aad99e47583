#pragma once
// The module "layer.ui.input": long-press, press-and-drag, pointer and trigger relay components, over the UI,
// 2D physics and tweening modules.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiInputModule();

}  // namespace quarn
