#pragma once
// The module "runtime.tween": the tweening service, which advances tweens and sequences after the update hooks
// and timed routines, and its classes for scripts and scene files (Tween, TweenSequence, Tweens and the easing
// and curve types their arguments take).
#include "runtime/core/Module.h"

namespace quarn::rt {

const ModuleDescriptor& tweenModule();

}  // namespace quarn::rt
