#include "runtime/anim/AnimModule.h"

#include "runtime/anim/AnimScriptClasses.h"
#include "runtime/anim/AnimService.h"
#include "runtime/script/ScriptModule.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn::rt {

const ModuleDescriptor& animModule() {
    static const ModuleDescriptor module{
        .name = "runtime.anim",
        .dependencies = {&scriptModule, &uiModule},
        .registerClasses = &registerAnimClasses,
        // Runs in no phase: made up front so that its file loaders exist before the first scene loads.
        .services = {service<AnimService>({})},
    };
    return module;
}

}  // namespace quarn::rt
