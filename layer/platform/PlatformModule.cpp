/*
 * Describes the module to the runtime: its name, the modules it needs and the function that
 * registers its classes.
 */
#include "layer/platform/PlatformModule.h"

#include "layer/platform/PlatformClasses.h"
#include "runtime/script/ScriptModule.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerPlatformModule() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const rt::ModuleDescriptor module{
        .name = "layer.platform",
        .dependencies = {&rt::scriptModule, &rt::uiModule},  // the overlay's text labels
        .registerClasses = &registerPlatformClasses,
    };
    return module;
}

}  // namespace quarn
