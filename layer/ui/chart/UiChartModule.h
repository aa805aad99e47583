#pragma once
// The module "layer.ui.chart": the radar chart and the screen-space followers, over the UI module.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiChartModule();

}  // namespace quarn
