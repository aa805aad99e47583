#pragma once
// The module "layer.ui.scroll": the curve, recycling and paged scroll lists, over the UI module.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiScrollModule();

}  // namespace quarn
