/*
 * Describes the input module to the runtime: its name, the modules it depends on and its class
 * registration hook.
 */
#include "layer/ui/input/UiInputModule.h"

#include "layer/ui/input/UiInputClasses.h"
#include "runtime/physics2d/Physics2DModule.h"
#include "runtime/tween/script/TweenModule.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiInputModule() {
    // Built on the first call; being static, it outlives the returned reference.
    static const rt::ModuleDescriptor module{
        .name = "layer.ui.input",
        .dependencies = {&rt::uiModule, &rt::physics2dModule, &rt::tweenModule},
        .registerClasses = &registerUiInputClasses,
    };
    return module;
}

}  // namespace quarn
