#pragma once
// One playing sound: a clip's samples with volume, loop flag, pitch, a play state and a read position. The owner
// (for example an audio source component) keeps the voice as a member and registers it with an AudioMixer, which
// then advances and hears it. A voice leaves its mixer when destroyed, and a mixer that goes first detaches its
// voices, so either may be destroyed first. The voice holds the clip's sample data by shared_ptr, not the clip
// object: destroying the clip elsewhere never leaves the mixer reading freed samples. Main thread only, like the
// mixer.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/audio/AudioBusKind.h"
#include "runtime/audio/AudioFade.h"

namespace quarn::rt {

class AudioClip;
class AudioMixer;
class AudioSampleData;

class AudioVoice {
public:
    enum class State { Stopped, Playing, Paused };

    // Pitch multiplies the playback rate (2 is an octave up); 0 holds the sound still. Values are clamped to
    // 0..kMaxPitch.
    static constexpr float kMaxPitch = 16.0f;

    AudioVoice();
    explicit AudioVoice(const AudioClip* clip);
    explicit AudioVoice(const std::shared_ptr<const AudioClip>& clip) : AudioVoice(clip.get()) {}
    ~AudioVoice();
    // A voice's address is its identity in the mixer, so it is neither copied nor moved.
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // The samples being played, or null without a clip.
    const std::shared_ptr<const AudioSampleData>& sampleData() const { return samples_; }
    bool hasClip() const { return samples_ != nullptr; }
    // A different clip (or none) stops the voice and rewinds it; setting the clip it already has (or one sharing
    // its samples) changes nothing.
    void setClip(const AudioClip* clip);
    void setClip(const std::shared_ptr<const AudioClip>& clip) { setClip(clip.get()); }
    void setSampleData(std::shared_ptr<const AudioSampleData> data);

    // The volume now, part way through a fade while one runs.
    float volume() const;
    // Clamped to 0..1; NaN counts as 0. Cancels a fade.
    void setVolume(float volume);
    // Glides the volume from where it is now to `volume` over `seconds` of mixed output (the real-time clock),
    // replacing any fade under way. A voice that is in no mixer takes the volume at once. Throws
    // std::invalid_argument for a volume outside 0..1 or a time that is negative, not finite or over a day.
    void fadeTo(float volume, double seconds);
    // The volume a fade ends at (the volume itself without one).
    float targetVolume() const { return fade_.target(); }

    // The bus the voice is mixed into (effects unless set).
    AudioBusKind bus() const { return bus_; }
    void setBus(AudioBusKind bus) { bus_ = bus; }

    bool loop() const { return loop_; }
    // A looping voice wraps from its last frame to its first without a gap; otherwise it stops at the end.
    void setLoop(bool loop) { loop_ = loop; }

    float pitch() const { return pitch_; }
    // Clamped to 0..kMaxPitch; NaN counts as 1.
    void setPitch(float pitch);

    // Starts from the beginning, also when already playing or paused. Without a clip the voice stays stopped.
    void play();
    // Holds the position; only a playing voice pauses.
    void pause();
    // Continues a paused voice from where it paused; does nothing in any other state.
    void resume();
    // Silences the voice and rewinds it.
    void stop();

    State state() const { return state_; }
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }

    // Read position in frames of the clip, fractional while resampling.
    double position() const { return static_cast<double>(position_) / kPositionOne; }
    // Read position in seconds of the clip (0 without a clip).
    double time() const;
    // Seeks to `seconds`, clamped to the clip (0 without a clip). Keeps the play state; play() still starts over.
    void setTime(double seconds);

    // The mixer this voice is registered with, or null.
    AudioMixer* mixer() const { return mixer_; }

private:
    friend class AudioMixer;

    // Called by the mixer when a non-looping voice runs past its last frame.
    void finish();

    // Positions are fixed point, 32 fraction bits: stepping by integer addition is exact, so a long loop neither
    // drifts nor needs rounding margins at the clip's end, and the mixer's inner loop needs no float-to-int work.
    static constexpr std::uint64_t kPositionOne = std::uint64_t{1} << 32;

    std::shared_ptr<const AudioSampleData> samples_;
    std::uint64_t position_ = 0;
    AudioFade fade_{1.0f};  // the volume, on the mixer's output clock
    AudioBusKind bus_ = AudioBusKind::Effects;
    float pitch_ = 1.0f;
    bool loop_ = false;
    State state_ = State::Stopped;
    AudioMixer* mixer_ = nullptr;
    std::size_t slot_ = 0;  // index in mixer_'s voice list
};

}  // namespace quarn::rt
