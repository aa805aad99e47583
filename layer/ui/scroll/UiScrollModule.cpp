/*
 * Describes the scroll list module to the runtime: one static descriptor, built on the first call,
 * names its dependencies and its class registration function.
 */
#include "layer/ui/scroll/UiScrollModule.h"

#include "layer/ui/scroll/UiScrollClasses.h"
#include "runtime/tween/script/TweenModule.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiScrollModule() {
    static const rt::ModuleDescriptor module{
        .name = "layer.ui.scroll",
        .dependencies = {&rt::uiModule, &rt::tweenModule},
        .registerClasses = &registerUiScrollClasses,
    };
    return module;
}

}  // namespace quarn
