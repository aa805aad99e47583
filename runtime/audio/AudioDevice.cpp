#include "runtime/audio/AudioDevice.h"

#include "runtime/audio/AudioMixer.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace quarn::rt {

AudioDevice::AudioDevice(AudioMixer& mixer)
    : mixer_(mixer), block_(static_cast<std::size_t>(kBlockFrames) * AudioMixer::kChannels) {}

AudioDevice::~AudioDevice() = default;

int AudioDevice::sampleRate() const { return mixer_.sampleRate(); }

double AudioDevice::secondsMixed() const { return static_cast<double>(framesMixed_) / mixer_.sampleRate(); }

std::int64_t AudioDevice::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kMaxAdvanceSeconds) {
        throw std::invalid_argument("AudioDevice::advance: the time step must be between 0 and " +
                                    std::to_string(kMaxAdvanceSeconds) + " seconds, got " + std::to_string(seconds));
    }
    double owed = fraction_ + seconds * mixer_.sampleRate();
    double whole = std::floor(owed);
    // Frame times are rarely exact in binary (1/60 s at 48 kHz comes out as 799.99999999999989 frames); a shortfall
    // this small is rounding, not a partial frame, and is counted as the whole frame it stands for.
    if (owed - whole > 1.0 - 1e-7) whole += 1.0;
    fraction_ = owed - whole;
    if (fraction_ < 0.0) fraction_ = 0.0;
    auto frames = static_cast<std::int64_t>(whole);
    mixFrames(frames);
    advanced(frames);
    return frames;
}

void AudioDevice::mixFrames(std::int64_t frames) {
    while (frames > 0) {
        int n = frames < kBlockFrames ? static_cast<int>(frames) : kBlockFrames;
        mixer_.mix(block_.data(), n);
        framesMixed_ += n;
        write(block_.data(), n);
        frames -= n;
    }
}

}  // namespace quarn::rt
