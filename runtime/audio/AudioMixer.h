#pragma once
// Sums the playing voices into interleaved stereo float output at one sample rate. Each voice is scaled by its own
// volume and by the master volume (the listener's), resampled from its clip's rate by linear interpolation, and
// advanced; mono clips feed both channels. The mixer does not own the voices: their owners register them (see
// AudioVoice). Main thread only; a device that plays on another thread must hand over mixed buffers rather than
// call mix() from there.

#include <cstddef>
#include <vector>

namespace quarn::rt {

class AudioVoice;

class AudioMixer {
public:
    static constexpr int kChannels = 2;
    static constexpr int kDefaultSampleRate = 48000;
    // Largest frame count one mix() call takes (keeps every sample index inside an int).
    static constexpr int kMaxMixFrames = 1 << 28;

    // Throws std::invalid_argument for a rate outside 1..768000 Hz.
    explicit AudioMixer(int sampleRate = kDefaultSampleRate);
    // Detaches every registered voice; they stay valid and simply go unheard.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return kChannels; }

    float masterVolume() const { return masterVolume_; }
    // Clamped to 0..1; NaN counts as 0.
    void setMasterVolume(float volume);

    // Registers `voice` (taking it from another mixer if need be). Adding a voice twice changes nothing.
    void add(AudioVoice& voice);
    // Unregisters `voice`; a voice of another mixer, or of none, is left alone. The voice keeps its state.
    void remove(AudioVoice& voice);
    bool contains(const AudioVoice& voice) const;
    std::size_t voiceCount() const { return voices_.size(); }
    std::size_t playingVoiceCount() const;
    // Makes room for `count` registered voices so that registering them later allocates nothing.
    void reserve(std::size_t count) { voices_.reserve(count); }

    // Writes `frames` frames (frames * 2 floats, left then right) to `out`, overwriting it, and advances every
    // playing voice by that much. Allocates nothing. Output is not clipped; devices that need a range clamp it.
    // Throws std::invalid_argument for `frames` outside 0..kMaxMixFrames or a null `out` with frames > 0.
    void mix(float* out, int frames);

private:
    void mixVoice(AudioVoice& voice, float* out, int frames) const;

    int sampleRate_;
    float masterVolume_ = 1.0f;
    std::vector<AudioVoice*> voices_;
};

}  // namespace quarn::rt
