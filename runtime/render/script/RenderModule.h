#pragma once
// The module "runtime.render": the render service (Render phase), which draws only when a picture is asked
// for, and the Screen class through which scripts ask for one.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& renderModule();

}  // namespace quarn::rt
