/*
 * Plays mixed blocks by pushing them into SDL's audio queue, with no callback. The constructor
 * opens the device, works out the queue limit, queues the silent lead and only then starts
 * playback; write() afterwards either queues a block whole or drops it whole, and counts its
 * frames accordingly.
 */
#include "runtime/desktop/SdlAudioDevice.h"

#include <SDL.h>

#include <stdexcept>
#include <vector>

#include "runtime/audio/AudioMixer.h"

namespace quarn::rt {

namespace {
constexpr int kFrameBytes = AudioMixer::kChannels * int(sizeof(float));
}

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("SDL could not start an audio driver: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // The last 0 allows no change of format, so write() can count on the layout asked for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        throw std::runtime_error("SDL could not open the audio output: " + reason);
    }
    // At 48000 Hz and 8 bytes a frame: 0.25 s is 12000 frames, or 96000 bytes.
    maxQueuedBytes_ = std::uint32_t(kMaxQueuedSeconds * sampleRate()) * kFrameBytes;
    std::vector<float> lead(std::size_t(kLeadSeconds * sampleRate()) * AudioMixer::kChannels, 0.0f);
    SDL_QueueAudio(device_, lead.data(), std::uint32_t(lead.size() * sizeof(float)));
    // SDL opens devices paused; starting after the lead is queued makes the silence play first.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the last SDL user lets go of SDL whole
}

std::string SdlAudioDevice::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void SdlAudioDevice::write(const float* interleaved, int frames) {
    const auto bytes = std::uint32_t(frames) * kFrameBytes;
    if (SDL_GetQueuedAudioSize(device_) + bytes > maxQueuedBytes_) {
        framesDropped_ += frames;
        return;
    }
    if (SDL_QueueAudio(device_, interleaved, bytes) == 0)
        framesQueued_ += frames;
    else
        framesDropped_ += frames;
}

}  // namespace quarn::rt
