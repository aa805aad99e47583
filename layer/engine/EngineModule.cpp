/*
 * Publishes the script host's class registration as one immutable descriptor, built on first use
 * and depending on the runtime's script module.
 */
#include "layer/engine/EngineModule.h"

#include "layer/engine/EngineHostClasses.h"
#include "runtime/script/ScriptModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerEngineModule() {
    static const rt::ModuleDescriptor module{
        .name = "layer.engine",
        .dependencies = {&rt::scriptModule},
        .registerClasses = &registerEngineHostClasses,
    };
    return module;
}

}  // namespace quarn
