/*
 * Holds the play state and read position that the mixer advances. Replacing the samples goes
 * through stop(), so a position never carries over into another clip. Volume is a fade measured in
 * the mixer's output frames, which is why volume() and fadeTo() need a separate path for a voice
 * without a mixer.
 */
#include "runtime/audio/AudioVoice.h"

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace quarn::rt {

AudioVoice::AudioVoice() = default;

AudioVoice::AudioVoice(const AudioClip* clip) : samples_(clip ? clip->sampleData() : nullptr) {}

AudioVoice::~AudioVoice() {
    if (mixer_) mixer_->remove(*this);
}

void AudioVoice::setClip(const AudioClip* clip) { setSampleData(clip ? clip->sampleData() : nullptr); }

void AudioVoice::setSampleData(std::shared_ptr<const AudioSampleData> data) {
    if (data == samples_) return;
    samples_ = std::move(data);
    stop();
}

float AudioVoice::volume() const { return fade_.valueAt(mixer_ ? mixer_->frameClock() : 0); }

void AudioVoice::setVolume(float volume) { fade_.set(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f)); }

void AudioVoice::fadeTo(float volume, double seconds) {
    AudioMixer::checkVolume(volume);
    if (!mixer_) {
        // The time is not used here, but checking it makes a bad value throw even without a mixer.
        AudioMixer::checkFadeTime(seconds);
        fade_.set(volume);
        return;
    }
    fade_.start(volume, mixer_->frameClock(), mixer_->framesFor(seconds));
}

void AudioVoice::setPitch(float pitch) { pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, kMaxPitch); }

void AudioVoice::play() {
    position_ = 0;
    state_ = samples_ ? State::Playing : State::Stopped;
}

void AudioVoice::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioVoice::resume() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void AudioVoice::stop() {
    state_ = State::Stopped;
    position_ = 0;
}

void AudioVoice::finish() { stop(); }

double AudioVoice::time() const { return samples_ ? position() / samples_->sampleRate() : 0.0; }

void AudioVoice::setTime(double seconds) {
    if (!samples_ || !(seconds > 0.0)) {  // also catches NaN
        position_ = 0;
        return;
    }
    double frames = seconds * samples_->sampleRate();
    // An empty clip would give -1, so the floor of 0 keeps the position valid.
    double last = std::max(0.0, static_cast<double>(samples_->frameCount()) - 1.0);
    // Infinity fails the comparison too and lands on the last frame.
    if (!(frames < last)) frames = last;  // past the end: the last frame
    // A time meant to fall on a frame (0.5 s of a 48 kHz clip) often misses it by a rounding error; landing on the
    // frame keeps a same-rate voice on the mixer's straight-copy path.
    double nearest = std::round(frames);
    if (std::fabs(frames - nearest) < 1e-6) frames = nearest;
    // Converts to fixed point with 32 fraction bits: 0.25 s at 48000 Hz is frame 12000, stored as
    // 12000 times 2^32, while frame 1.5 is stored as 6442450944.
    position_ = static_cast<std::uint64_t>(std::llround(frames * static_cast<double>(kPositionOne)));
}

}  // namespace quarn::rt
