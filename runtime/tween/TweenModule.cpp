/*
 * Builds, on the first call, the single descriptor that lists the tween service under the Tween
 * frame phase.
 */
#include "runtime/tween/TweenModule.h"

#include "runtime/tween/TweenService.h"

namespace quarn::rt {

const ModuleDescriptor& tweenModule() {
    static const ModuleDescriptor module{
        .name = "runtime.tween",
        .services = {service<TweenService>({{FramePhase::Tween, 100}})},
    };
    return module;
}

}  // namespace quarn::rt
