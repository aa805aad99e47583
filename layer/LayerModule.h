#pragma once
// The module "layer": the whole layer as a game sees it, that is every layer module together with the engine
// modules whose classes scripts reach. The player and the script host run with it.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerModule();

}  // namespace quarn
