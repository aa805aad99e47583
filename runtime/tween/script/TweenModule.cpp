#include "runtime/tween/script/TweenModule.h"

#include "runtime/script/ScriptModule.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/script/TweenScriptClasses.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn::rt {

const ModuleDescriptor& tweenModule() {
    // The UI module first: the Tweens shortcuts take its rects, graphics and images.
    static const ModuleDescriptor module{
        .name = "runtime.tween",
        .dependencies = {&scriptModule, &uiModule},
        .registerClasses = &registerTweenClasses,
        .services = {service<TweenService>({{FramePhase::Tween, 100}})},
    };
    return module;
}

}  // namespace quarn::rt
