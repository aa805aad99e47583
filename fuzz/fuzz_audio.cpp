// WAV and Ogg Vorbis decoding: any bytes give a consistent clip or no clip with a reason.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto clip = quarn::rt::AudioClip::loadFromMemory(data, size, "fuzz", &error);
    if (!clip) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (clip->samples().size() != static_cast<std::size_t>(clip->frameCount()) * clip->channels()) std::abort();
    for (float s : clip->samples())
        if (!std::isfinite(s)) std::abort();
    return 0;
}
