#pragma once
// The mixer played through SDL2's audio device (the desktop's sound card). The engine still drives the mix from
// the frame clock (AudioDevice::advance at the end of every frame), so voices move on exactly as in a headless
// run; each mixed block is queued to SDL, which plays it in real time. A short lead of silence absorbs the
// unevenness of frame times; when the game mixes faster than the card plays (a stalled or silent driver),
// blocks beyond maxQueuedSeconds are dropped so that the sound never lags the picture by more than that.

#include <cstdint>
#include <string>

#include "runtime/audio/AudioDevice.h"

namespace quarn::rt {

class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr double kLeadSeconds = 0.05;
    static constexpr double kMaxQueuedSeconds = 0.25;

    // Opens SDL's default output at the mixer's rate, stereo float (SDL converts for the card). Throws
    // std::runtime_error with SDL's reason when no output can be opened.
    explicit SdlAudioDevice(AudioMixer& mixer);
    ~SdlAudioDevice() override;

    // The name of SDL's audio driver ("pulseaudio", "alsa", "disk", ...).
    std::string driver() const;
    // Frames handed to SDL and frames dropped because its queue was full.
    std::int64_t framesQueued() const noexcept { return framesQueued_; }
    std::int64_t framesDropped() const noexcept { return framesDropped_; }

protected:
    void write(const float* interleaved, int frames) override;

private:
    std::uint32_t device_ = 0;
    std::uint32_t maxQueuedBytes_ = 0;
    std::int64_t framesQueued_ = 0;
    std::int64_t framesDropped_ = 0;
};

}  // namespace quarn::rt
