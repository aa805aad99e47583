#pragma once
// The module "runtime.input": the Input class for scripts and the input service, which turns what was injected
// into this frame's state at the start of the Input phase.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& inputModule();

}  // namespace quarn::rt
