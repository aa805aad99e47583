/*
 * Describes the runtime.script module through one static descriptor, built on the first call and
 * returned by reference.
 */
#include "runtime/script/ScriptModule.h"

#include "runtime/script/EngineClasses.h"

namespace quarn::rt {

const ModuleDescriptor& scriptModule() {
    static const ModuleDescriptor module{
        .name = "runtime.script",
        .registerClasses = &registerEngineClasses,
    };
    return module;
}

}  // namespace quarn::rt
