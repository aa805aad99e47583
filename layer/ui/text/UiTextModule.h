#pragma once
// The module "layer.ui.text": marquee scrollers and the text measuring and fitting components, over the UI
// module.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiTextModule();

}  // namespace quarn
