#pragma once
// The decoded sound of a clip: interleaved float samples in -1..1 at the clip's own rate, mono or stereo. It never
// changes after construction, so clips, their copies and the voices playing them share one instance; a voice that
// still plays after its clip object was destroyed (a resource unload, say) keeps the samples alive and never reads
// freed memory.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quarn::rt {

class AudioSampleData {
public:
    // The mixer handles mono and stereo; anything wider is refused at load time with a message.
    static constexpr int kMaxChannels = 2;
    // Sanity bound on the sample rate a file may declare; real files use 8000..192000.
    static constexpr int kMaxSampleRate = 768000;

    // Throws std::invalid_argument (naming `owner` in the message) when the channel count is not 1 or 2, the rate
    // is not in 1..kMaxSampleRate, or the sample count is not a whole number of frames. Non-finite samples become
    // silence so one bad value cannot poison a whole mix.
    AudioSampleData(int channels, int sampleRate, std::vector<float> samples, std::string_view owner = "AudioClip");

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::int64_t frameCount() const { return frameCount_; }
    double length() const { return static_cast<double>(frameCount_) / sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    const float* data() const { return samples_.data(); }

private:
    int channels_;
    int sampleRate_;
    std::int64_t frameCount_;
    std::vector<float> samples_;
};

}  // namespace quarn::rt
