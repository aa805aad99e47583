/*
 * Hands out one shared descriptor that ties the text widgets' class registration to the UI module
 * they depend on.
 */
#include "layer/ui/text/UiTextModule.h"

#include "layer/ui/text/UiTextClasses.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiTextModule() {
    static const rt::ModuleDescriptor module{
        .name = "layer.ui.text",
        .dependencies = {&rt::uiModule},
        .registerClasses = &registerUiTextClasses,
    };
    return module;
}

}  // namespace quarn
