#pragma once
// The module "runtime.ui": the UI classes for scripts and scene files (layout, graphics, canvases, pointer
// data, controls), the event system that dispatches pointer events in the Input phase, and the UI service that
// lays out and rebuilds meshes in the Layout phase.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& uiModule();

}  // namespace quarn::rt
