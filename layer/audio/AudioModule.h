#pragma once
// The module "layer.audio": the audio manager and its singleton base, over the runtime's audio module.
#include "runtime/core/Module.h"

namespace quarn {

const rt::ModuleDescriptor& layerAudioModule();

}  // namespace quarn
