#pragma once
// Decoded sound data: interleaved float samples in -1..1 at the clip's own sample rate, mono or stereo.
// Clips are shared (voices hold a std::shared_ptr), so a clip stays alive while any voice still plays it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn::rt {

class AudioClip {
public:
    // The mixer handles mono and stereo; anything wider is refused at load time with a message.
    static constexpr int kMaxChannels = 2;
    // Sanity bound on the sample rate a file may declare; real files use 8000..192000.
    static constexpr int kMaxSampleRate = 768000;
    // Longest clip a file may decode to, in samples (all channels): 256 Mi floats = 1 GiB.
    static constexpr std::size_t kMaxSamples = std::size_t{1} << 28;

    // `samples` is interleaved, `channels` values per frame. Throws std::invalid_argument when the channel count
    // is not 1 or 2, the rate is not in 1..kMaxSampleRate, or the sample count is not a whole number of frames.
    // Non-finite samples are replaced by silence so one bad value cannot poison a whole mix.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    // Loads a WAV (PCM 8/16/24/32-bit, 32/64-bit float, plain or extensible format) or Ogg Vorbis file, chosen by
    // its contents, not its extension. On failure returns null and, when `error` is given, stores a sentence that
    // names the file and what is wrong with it; it never throws for a bad or missing file. The clip's name is the
    // file name without directory and extension.
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string* error = nullptr);

    // The same decoding from bytes in memory; `name` becomes the clip's name and is used in error messages.
    static std::shared_ptr<AudioClip> loadFromMemory(const void* data, std::size_t size, const std::string& name,
                                                     std::string* error = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::int64_t frameCount() const { return frameCount_; }
    // Length in seconds: frames divided by the sample rate.
    double length() const { return static_cast<double>(frameCount_) / sampleRate_; }
    // Interleaved samples, frameCount() * channels() values.
    const std::vector<float>& samples() const { return samples_; }
    const float* data() const { return samples_.data(); }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::int64_t frameCount_;
    std::vector<float> samples_;
};

}  // namespace quarn::rt
