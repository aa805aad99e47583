#pragma once
// Sums the playing voices into interleaved stereo float output at one sample rate. Each voice is scaled by its own
// volume, by the volume of its bus (music, effects or voice) and by the master volume (the listener's), resampled
// from its clip's rate by linear interpolation, and advanced; mono clips feed both channels.
//
// Time here is the output clock: frames mixed so far. Voice and bus fades are ramps on that clock, and the music
// bus ducks (drops to duckVolume over duckAttack seconds while any voice of the voice bus plays, and comes back
// over duckRelease seconds after the last one ends). While something glides the mix runs in short slices with
// the gains of each slice's middle, so a fade lands within a slice (kRampFrames) of the time it was given.
//
// The mixer does not own the voices: their owners register them (see AudioVoice). Main thread only; a device
// that plays on another thread must hand over mixed buffers rather than call mix() from there.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/audio/AudioBusKind.h"
#include "runtime/audio/AudioFade.h"

namespace quarn::rt {

class AudioVoice;

class AudioMixer {
public:
    static constexpr int kChannels = 2;
    static constexpr int kDefaultSampleRate = 48000;
    // Largest frame count one mix() call takes (keeps every sample index inside an int).
    static constexpr int kMaxMixFrames = 1 << 28;
    // Frames of one slice while a gain glides (1.3 ms at 48 kHz).
    static constexpr int kRampFrames = 64;
    // Longest fade, attack or release accepted, in seconds.
    static constexpr double kMaxFadeSeconds = 24.0 * 3600.0;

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

    // Frames mixed since construction: the clock fades run on.
    std::int64_t frameClock() const { return clock_; }
    // Whole output frames closest to `seconds`; throws std::invalid_argument as checkFadeTime does.
    std::int64_t framesFor(double seconds) const;
    // Throw std::invalid_argument naming the value for a volume outside 0..1 (or NaN), and for a time that is
    // negative, not finite or longer than kMaxFadeSeconds.
    static void checkVolume(float volume);
    static void checkFadeTime(double seconds);

    // --- buses. Volumes are 0..1 (other values throw std::invalid_argument); setting one cancels its fade.
    float busVolume(AudioBusKind bus) const { return buses_[int(bus)].valueAt(clock_); }
    float busTargetVolume(AudioBusKind bus) const { return buses_[int(bus)].target(); }
    void setBusVolume(AudioBusKind bus, float volume);
    // Glides the bus from its volume now to `volume` over `seconds` of output, replacing a fade under way.
    void fadeBus(AudioBusKind bus, float volume, double seconds);

    // --- ducking of the music bus under voices. duckVolume 1 (the default) turns it off.
    float duckVolume() const { return duckVolume_; }
    void setDuckVolume(float volume);
    // Seconds from no ducking to full ducking and back (0: at once). Defaults 0.1 and 0.5.
    double duckAttack() const { return duckAttack_; }
    void setDuckAttack(double seconds);
    double duckRelease() const { return duckRelease_; }
    void setDuckRelease(double seconds);
    // The factor ducking applies to the music bus now (1 when not ducked).
    float duckGain() const { return 1.0f + (duckVolume_ - 1.0f) * duckAmount_; }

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
    void mixVoice(AudioVoice& voice, float* out, int frames, float gain) const;
    bool voiceBusPlaying() const;
    bool busesSteady(bool voicePlaying) const;
    void advanceDuck(bool voicePlaying, int frames);

    int sampleRate_;
    float masterVolume_ = 1.0f;
    std::int64_t clock_ = 0;
    AudioFade buses_[kAudioBusCount];
    float duckVolume_ = 1.0f;
    double duckAttack_ = 0.1;
    double duckRelease_ = 0.5;
    float duckAmount_ = 0.0f;  // 0 not ducked .. 1 fully ducked
    std::vector<AudioVoice*> voices_;
};

}  // namespace quarn::rt
