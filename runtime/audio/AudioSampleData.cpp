/*
 * Validates decoded samples once, at construction, so that readers can rely on whole frames and
 * finite values without testing again.
 */
#include "runtime/audio/AudioSampleData.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace quarn::rt {

AudioSampleData::AudioSampleData(int channels, int sampleRate, std::vector<float> samples, std::string_view owner)
    : channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    const std::string who(owner);
    if (channels < 1 || channels > kMaxChannels) {
        throw std::invalid_argument(who + ": " + std::to_string(channels) +
                                    " channels requested; a clip has 1 (mono) or 2 (stereo)");
    }
    if (sampleRate < 1 || sampleRate > kMaxSampleRate) {
        throw std::invalid_argument(who + ": sample rate " + std::to_string(sampleRate) + " Hz is outside 1.." +
                                    std::to_string(kMaxSampleRate) + " Hz");
    }
    // The channel check above must come first, or this could divide by zero. Seven stereo samples
    // leave a remainder of 1 and throw; an empty vector passes and gives 0 frames.
    if (samples_.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument(who + ": " + std::to_string(samples_.size()) +
                                    " samples are not a whole number of " + std::to_string(channels) +
                                    "-channel frames");
    }
    frameCount_ = static_cast<std::int64_t>(samples_.size() / static_cast<std::size_t>(channels));
    // Works on the member, as the parameter has been moved from. Finite values beyond -1..1 stay
    // as they are.
    for (float& s : samples_) {
        if (!std::isfinite(s)) s = 0.0f;
    }
}

}  // namespace quarn::rt
