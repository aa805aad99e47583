/*
 * Builds the descriptor on the first call and returns the same static object on every later one,
 * so a reference to it stays valid.
 */
#include "layer/ui/tween/UiTweenModule.h"

#include "layer/ui/tween/UiTweenClasses.h"
#include "runtime/tween/script/TweenModule.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiTweenModule() {
    static const rt::ModuleDescriptor module{
        .name = "layer.ui.tween",
        .dependencies = {&rt::uiModule, &rt::tweenModule},
        .registerClasses = &registerUiTweenClasses,
    };
    return module;
}

}  // namespace quarn
