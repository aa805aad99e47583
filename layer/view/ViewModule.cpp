/*
 * Describes the module once, in a function-local static built on the first call, so each caller
 * gets a reference to the same descriptor.
 */
#include "layer/view/ViewModule.h"

#include "layer/view/ViewClasses.h"
#include "runtime/anim/AnimModule.h"
#include "runtime/input/InputModule.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerViewModule() {
    static const rt::ModuleDescriptor module{
        .name = "layer.view",
        .dependencies = {&rt::inputModule, &rt::uiModule, &rt::animModule},
        .registerClasses = &registerViewClasses,
    };
    return module;
}

}  // namespace quarn
