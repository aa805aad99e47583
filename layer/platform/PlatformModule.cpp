#include "layer/platform/PlatformModule.h"

#include "layer/platform/PlatformClasses.h"
#include "runtime/script/ScriptModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerPlatformModule() {
    static const rt::ModuleDescriptor module{
        .name = "layer.platform",
        .dependencies = {&rt::scriptModule},
        .registerClasses = &registerPlatformClasses,
    };
    return module;
}

}  // namespace quarn
