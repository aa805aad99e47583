#pragma once
// A sound asset: a named engine object (scripts and components refer to it by handle) over decoded sample data.
// Clips come from resources by path (".wav", ".ogg"; the audio service registers the loader), from files through
// load(), or from samples made in code. The samples are shared, immutable AudioSampleData: copying a clip is cheap,
// and voices keep the samples they play alive on their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioSampleData.h"
#include "runtime/core/Object.h"

namespace quarn::rt {

class AudioClip : public Object {
    QUARN_OBJECT(AudioClip, Object)
public:
    static constexpr int kMaxChannels = AudioSampleData::kMaxChannels;
    static constexpr int kMaxSampleRate = AudioSampleData::kMaxSampleRate;
    // Longest clip a file may decode to, in samples (all channels): 256 Mi floats = 1 GiB.
    static constexpr std::size_t kMaxSamples = std::size_t{1} << 28;

    // `samples` is interleaved, `channels` values per frame. Throws std::invalid_argument when the channel count
    // is not 1 or 2, the rate is not in 1..kMaxSampleRate, or the sample count is not a whole number of frames.
    // Non-finite samples are replaced by silence.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
    // A clip over existing sample data (shared, not copied). Throws std::invalid_argument for null data.
    AudioClip(std::string name, std::shared_ptr<const AudioSampleData> data);
    // A new object sharing the same samples.
    AudioClip(const AudioClip& other) = default;

    // Loads a WAV (PCM 8/16/24/32-bit, 32/64-bit float, plain or extensible format) or Ogg Vorbis file, chosen by
    // its contents, not its extension. On failure returns null and, when `error` is given, stores a sentence that
    // names the file and what is wrong with it; it never throws for a bad or missing file. The clip's name is the
    // file name without directory and extension. The result converts to a std::shared_ptr where shared ownership
    // is wanted.
    static std::unique_ptr<AudioClip> load(const std::string& path, std::string* error = nullptr);

    // The same decoding from bytes in memory; `name` becomes the clip's name and is used in error messages.
    static std::unique_ptr<AudioClip> loadFromMemory(const void* data, std::size_t size, const std::string& name,
                                                     std::string* error = nullptr);

    int channels() const { return data_->channels(); }
    int sampleRate() const { return data_->sampleRate(); }
    std::int64_t frameCount() const { return data_->frameCount(); }
    // Length in seconds: frames divided by the sample rate.
    double length() const { return data_->length(); }
    // Interleaved samples, frameCount() * channels() values.
    const std::vector<float>& samples() const { return data_->samples(); }
    const float* data() const { return data_->data(); }
    // What voices hold while they play this clip.
    const std::shared_ptr<const AudioSampleData>& sampleData() const { return data_; }

private:
    std::shared_ptr<const AudioSampleData> data_;
};

}  // namespace quarn::rt
