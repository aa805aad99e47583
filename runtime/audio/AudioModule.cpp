/*
 * The descriptor is built on the first call, and every later call returns the same object, so the
 * reference stays valid until static destruction.
 */
#include "runtime/audio/AudioModule.h"

#include "runtime/audio/AudioScriptClasses.h"
#include "runtime/audio/AudioService.h"
#include "runtime/script/ScriptModule.h"

namespace quarn::rt {

const ModuleDescriptor& audioModule() {
    static const ModuleDescriptor module{
        .name = "runtime.audio",
        .dependencies = {&scriptModule},
        .registerClasses = &registerAudioRuntimeClasses,
        .services = {service<AudioService>({{FramePhase::EndOfFrame, 100}})},
    };
    return module;
}

}  // namespace quarn::rt
