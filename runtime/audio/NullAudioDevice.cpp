/*
 * Measures the mix and can keep its latest stretch in memory. write() gathers peak, squares and
 * frame count, and advanced() publishes them as the last step's figures and starts afresh. The
 * capture ring runs independently of those figures.
 */
#include "runtime/audio/NullAudioDevice.h"

#include "runtime/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quarn::rt {

NullAudioDevice::NullAudioDevice(AudioMixer& mixer) : AudioDevice(mixer) {}

float NullAudioDevice::lastRms() const {
    if (lastFrames_ == 0) return 0.0f;
    // The squares cover all channels, so the divisor is samples, not frames; a constant 0.5 gives
    // 0.5.
    return static_cast<float>(std::sqrt(lastSquares_ / (static_cast<double>(lastFrames_) * AudioMixer::kChannels)));
}

void NullAudioDevice::startCapture(double maxSeconds) {
    // The negated comparison also rejects NaN.
    if (!(maxSeconds >= 0.0) || maxSeconds > kMaxAdvanceSeconds) {
        throw std::invalid_argument("NullAudioDevice::startCapture: keep between 0 and " +
                                    std::to_string(kMaxAdvanceSeconds) + " seconds, got " +
                                    std::to_string(maxSeconds));
    }
    // Part of a frame rounds up to a whole one. Zero seconds gives an empty ring, which turns
    // capture off.
    auto frames = static_cast<std::size_t>(std::ceil(maxSeconds * sampleRate()));
    ring_.assign(frames * AudioMixer::kChannels, 0.0f);
    ring_.shrink_to_fit();
    ringStart_ = 0;
    ringSize_ = 0;
}

std::vector<float> NullAudioDevice::captured() const {
    std::vector<float> out(ringSize_);
    // Copies oldest first. With an empty ring the loop never runs, so there is no modulo by zero.
    for (std::size_t k = 0; k < ringSize_; ++k) out[k] = ring_[(ringStart_ + k) % ring_.size()];
    return out;
}

void NullAudioDevice::clearCapture() {
    ringStart_ = 0;
    ringSize_ = 0;
}

void NullAudioDevice::write(const float* interleaved, int frames) {
    const int count = frames * AudioMixer::kChannels;
    float p = blockPeak_;
    double squares = 0.0;
    for (int k = 0; k < count; ++k) {
        float x = interleaved[k];
        p = std::max(p, std::fabs(x));
        squares += static_cast<double>(x) * x;
    }
    blockPeak_ = p;
    blockSquares_ += squares;
    blockFrames_ += frames;
    peak_ = std::max(peak_, p);

    if (ring_.empty()) return;
    const std::size_t cap = ring_.size();
    for (int k = 0; k < count; ++k) {
        if (ringSize_ < cap) {
            ring_[(ringStart_ + ringSize_) % cap] = interleaved[k];
            ++ringSize_;
        } else {
            // Once full, the oldest sample is overwritten and the start moves on: with room for 4,
            // writing 1 to 6 leaves 5 6 3 4 with start 2, read back as 3 4 5 6.
            ring_[ringStart_] = interleaved[k];
            ringStart_ = (ringStart_ + 1) % cap;
        }
    }
}

void NullAudioDevice::advanced(std::int64_t frames) {
    lastPeak_ = blockPeak_;
    lastSquares_ = blockSquares_;
    // Stays 0 if nothing was written since the last call, and lastRms() then returns 0.
    lastFrames_ = blockFrames_;
    blockPeak_ = 0.0f;
    blockSquares_ = 0.0;
    blockFrames_ = 0;
}

}  // namespace quarn::rt
