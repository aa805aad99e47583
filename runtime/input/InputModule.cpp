#include "runtime/input/InputModule.h"

#include "runtime/input/InputScriptClasses.h"
#include "runtime/input/InputService.h"
#include "runtime/script/ScriptModule.h"

namespace quarn::rt {

const ModuleDescriptor& inputModule() {
    static const ModuleDescriptor module{
        .name = "runtime.input",
        .dependencies = {&scriptModule},
        .registerClasses = &registerInputClasses,
        // First in the Input phase: everything after it reads this frame's input.
        .services = {service<InputService>({{FramePhase::Input, 100}})},
    };
    return module;
}

}  // namespace quarn::rt
