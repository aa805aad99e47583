/*
 * Hands out one shared descriptor, built on the first call, that ties the render service and its
 * script classes to the script and UI modules they depend on.
 */
#include "runtime/render/script/RenderModule.h"

#include "runtime/render/RenderService.h"
#include "runtime/render/script/RenderScriptClasses.h"
#include "runtime/script/ScriptModule.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn::rt {

const ModuleDescriptor& renderModule() {
    static const ModuleDescriptor module{
        .name = "runtime.render",
        .dependencies = {&scriptModule, &uiModule},
        .registerClasses = &registerRenderClasses,
        .services = {service<RenderService>({{FramePhase::Render, 100}})},
    };
    return module;
}

}  // namespace quarn::rt
