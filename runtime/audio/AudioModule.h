#pragma once
// The module "runtime.audio": the clip, source and listener classes and the audio service, which mixes the
// frame's sound once everything else of the frame has run.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& audioModule();

}  // namespace quarn::rt
