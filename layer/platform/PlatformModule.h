#pragma once
// The module "layer.platform": the account SDK result queue and its Android bridges, device services and crash
// reporting, over the Java bridge and the crash-report service.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerPlatformModule();

}  // namespace quarn
