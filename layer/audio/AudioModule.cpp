/*
 * Hands out one immutable descriptor, built on first use, that ties the audio class registration
 * to the runtime audio module it depends on.
 */
#include "layer/audio/AudioModule.h"

#include "layer/audio/AudioClasses.h"
#include "runtime/audio/AudioModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerAudioModule() {
    static const rt::ModuleDescriptor module{
        .name = "layer.audio",
        .dependencies = {&rt::audioModule},
        .registerClasses = &registerAudioClasses,
    };
    return module;
}

}  // namespace quarn
