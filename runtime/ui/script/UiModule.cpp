/*
 * Describes the UI module in one shared descriptor: its dependencies, its class registration and
 * the frame phases its services run in.
 */
#include "runtime/ui/script/UiModule.h"

#include "runtime/input/InputModule.h"
#include "runtime/script/ScriptModule.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/script/UiScriptClasses.h"

namespace quarn::rt {

const ModuleDescriptor& uiModule() {
    // Built on the first call and kept for the program's lifetime, so the returned reference stays
    // valid.
    static const ModuleDescriptor module{
        .name = "runtime.ui",
        .dependencies = {&scriptModule, &inputModule},
        .registerClasses = &registerUiClasses,
        .services =
            {
                // After the input service (100): pointer events read this frame's input.
                service<EventSystem>({{FramePhase::Input, 200}}),
                service<UiService>({{FramePhase::Layout, 100}}),
            },
    };
    return module;
}

}  // namespace quarn::rt
