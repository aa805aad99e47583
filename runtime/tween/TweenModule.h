#pragma once
// The module "runtime.tween": the tweening service, which advances tweens and sequences after the update hooks
// and timed routines. It has no classes of its own for scripts.
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& tweenModule();

}  // namespace quarn::rt
