#include "runtime/audio/AudioMixer.h"

#include "runtime/audio/AudioSampleData.h"
#include "runtime/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#if defined(__SSE2__) && !defined(QUARN_AUDIO_SCALAR_ONLY)
#include <emmintrin.h>
#endif

namespace quarn::rt {
namespace {

// Same rate, whole-frame position: the clip's samples add straight in, which is the common case for assets made
// at the output rate and lets the compiler vectorise the loop.
void addStraight(const float* s, std::int64_t first, int count, bool stereo, float gain, float* __restrict out) {
    if (stereo) {
        const float* src = s + 2 * first;
        for (int k = 0; k < 2 * count; ++k) out[k] += src[k] * gain;
    } else {
        const float* src = s + first;
        for (int j = 0; j < count; ++j) {
            float x = src[j] * gain;
            out[2 * j] += x;
            out[2 * j + 1] += x;
        }
    }
}

constexpr int kFractionBits = 32;
constexpr std::uint64_t kOne = std::uint64_t{1} << kFractionBits;
// The interpolation weight uses the top 24 fraction bits, which a float holds exactly; the vector and scalar
// paths convert the same way, so a frame sounds the same whichever path mixes it.
constexpr float kWeightScale = 1.0f / 16777216.0f;

inline std::int32_t weightBits(std::uint64_t pos) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pos) >> 8);
}
inline float weight(std::uint64_t pos) { return static_cast<float>(weightBits(pos)) * kWeightScale; }

// Linear interpolation between frame pos >> 32 and the next one, for pos, pos + step, ... (fixed point). The
// caller guarantees that the next frame is inside the clip for every position of the run.
void addInterpolated(const float* s, std::uint64_t pos, std::uint64_t step, int count, bool stereo, float gain,
                     float* __restrict out) {
    int j = 0;
#if defined(__SSE2__) && !defined(QUARN_AUDIO_SCALAR_ONLY)
    const __m128 g = _mm_set1_ps(gain);
    const __m128 scale = _mm_set1_ps(kWeightScale);
    if (stereo) {
        // Two output frames per step; one unaligned load brings both frames that a position blends.
        for (; j + 2 <= count; j += 2) {
            std::uint64_t p1 = pos + step;
            __m128 va = _mm_loadu_ps(s + 2 * (pos >> kFractionBits));
            __m128 vb = _mm_loadu_ps(s + 2 * (p1 >> kFractionBits));
            __m128 lo = _mm_movelh_ps(va, vb);
            __m128 hi = _mm_movehl_ps(vb, va);
            std::int32_t wa = weightBits(pos), wb = weightBits(p1);
            __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(_mm_setr_epi32(wa, wa, wb, wb)), scale);
            __m128 x = _mm_mul_ps(_mm_add_ps(lo, _mm_mul_ps(_mm_sub_ps(hi, lo), f)), g);
            float* o = out + 2 * j;
            _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), x));
            pos = p1 + step;
        }
    } else {
        for (; j + 4 <= count; j += 4) {
            std::uint64_t p1 = pos + step, p2 = p1 + step, p3 = p2 + step;
            const float* a0 = s + (pos >> kFractionBits);
            const float* a1 = s + (p1 >> kFractionBits);
            const float* a2 = s + (p2 >> kFractionBits);
            const float* a3 = s + (p3 >> kFractionBits);
            __m128 lo = _mm_setr_ps(a0[0], a1[0], a2[0], a3[0]);
            __m128 hi = _mm_setr_ps(a0[1], a1[1], a2[1], a3[1]);
            __m128i w = _mm_setr_epi32(weightBits(pos), weightBits(p1), weightBits(p2), weightBits(p3));
            __m128 f = _mm_mul_ps(_mm_cvtepi32_ps(w), scale);
            __m128 x = _mm_mul_ps(_mm_add_ps(lo, _mm_mul_ps(_mm_sub_ps(hi, lo), f)), g);
            float* o = out + 2 * j;
            _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(x, x)));
            _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(x, x)));
            pos = p3 + step;
        }
    }
#endif
    if (stereo) {
        for (; j < count; ++j, pos += step) {
            const float* a = s + 2 * (pos >> kFractionBits);
            float f = weight(pos);
            out[2 * j] += (a[0] + (a[2] - a[0]) * f) * gain;
            out[2 * j + 1] += (a[1] + (a[3] - a[1]) * f) * gain;
        }
    } else {
        for (; j < count; ++j, pos += step) {
            const float* a = s + (pos >> kFractionBits);
            float f = weight(pos);
            float x = (a[0] + (a[1] - a[0]) * f) * gain;
            out[2 * j] += x;
            out[2 * j + 1] += x;
        }
    }
}

}  // namespace

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate) {
    if (sampleRate < 1 || sampleRate > AudioSampleData::kMaxSampleRate) {
        throw std::invalid_argument("AudioMixer: output rate " + std::to_string(sampleRate) + " Hz is outside 1.." +
                                    std::to_string(AudioSampleData::kMaxSampleRate) + " Hz");
    }
}

AudioMixer::~AudioMixer() {
    for (AudioVoice* v : voices_) {
        v->mixer_ = nullptr;
        v->fade_.set(v->fade_.target());
    }
}

void AudioMixer::setMasterVolume(float volume) {
    masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::add(AudioVoice& voice) {
    if (voice.mixer_ == this) return;
    if (voice.mixer_) voice.mixer_->remove(voice);
    voice.fade_.set(voice.fade_.target());
    voices_.push_back(&voice);
    voice.mixer_ = this;
    voice.slot_ = voices_.size() - 1;
}

void AudioMixer::remove(AudioVoice& voice) {
    if (voice.mixer_ != this) return;
    std::size_t slot = voice.slot_;
    AudioVoice* last = voices_.back();
    voices_[slot] = last;
    last->slot_ = slot;
    voices_.pop_back();
    voice.mixer_ = nullptr;
    voice.slot_ = 0;
    // Off this mixer's clock a ramp cannot go on: the voice takes the volume it was gliding to.
    voice.fade_.set(voice.fade_.target());
}

bool AudioMixer::contains(const AudioVoice& voice) const { return voice.mixer_ == this; }

std::size_t AudioMixer::playingVoiceCount() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const AudioVoice* v) { return v->isPlaying(); }));
}

void AudioMixer::mix(float* out, int frames) {
    if (frames < 0) {
        throw std::invalid_argument("AudioMixer::mix: frame count " + std::to_string(frames) + " is negative");
    }
    if (frames > kMaxMixFrames) {
        throw std::invalid_argument("AudioMixer::mix: " + std::to_string(frames) + " frames in one call; mix at most " +
                                    std::to_string(kMaxMixFrames) + " at a time");
    }
    if (frames == 0) return;
    if (out == nullptr) throw std::invalid_argument("AudioMixer::mix: output buffer is null");
    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * kChannels);
    int done = 0;
    while (done < frames) {
        const bool voicePlaying = voiceBusPlaying();
        // Nothing glides: one slice for the whole call, with exact gains.
        const int slice = busesSteady(voicePlaying) ? frames - done : std::min(kRampFrames, frames - done);
        const std::int64_t middle = clock_ + slice / 2;
        // Ducking, like the fades, takes the slice's middle (so an attack of 0 ducks from the first frame).
        advanceDuck(voicePlaying, slice / 2);
        float busGain[kAudioBusCount];
        for (int b = 0; b < kAudioBusCount; ++b) busGain[b] = buses_[b].valueAt(middle) * masterVolume_;
        busGain[int(AudioBusKind::Music)] *= duckGain();
        // Index loop: mixVoice only changes a voice's own state, never the list, so indices stay valid.
        for (std::size_t k = 0; k < voices_.size(); ++k) {
            AudioVoice& v = *voices_[k];
            if (v.state_ != AudioVoice::State::Playing || !v.samples_) continue;
            const float bus = busGain[int(v.bus_)];
            if (!v.fade_.activeAt(clock_)) {
                mixVoice(v, out + 2 * done, slice, v.fade_.target() * bus);
                continue;
            }
            // The voice's own fade glides inside this slice: slices of its own.
            for (int part = 0; part < slice && v.state_ == AudioVoice::State::Playing;) {
                const int n = std::min(kRampFrames, slice - part);
                const float gain = v.fade_.valueAt(clock_ + part + n / 2) * bus;
                mixVoice(v, out + 2 * (done + part), n, gain);
                part += n;
            }
        }
        advanceDuck(voicePlaying, slice - slice / 2);
        clock_ += slice;
        done += slice;
    }
}

bool AudioMixer::voiceBusPlaying() const {
    for (const AudioVoice* v : voices_) {
        if (v->bus_ == AudioBusKind::Voice && v->state_ == AudioVoice::State::Playing && v->samples_) return true;
    }
    return false;
}

bool AudioMixer::busesSteady(bool voicePlaying) const {
    for (const AudioFade& b : buses_) {
        if (b.activeAt(clock_)) return false;
    }
    // Ducking settles at 0 without voices and at 1 with them; a voice that ends mid-call must start the release
    // where it ends, so the mix runs in slices while a voice plays under active ducking.
    if (duckVolume_ >= 1.0f) return true;
    if (voicePlaying) return false;
    return duckAmount_ == 0.0f;
}

void AudioMixer::advanceDuck(bool voicePlaying, int frames) {
    // Off, it rests: ducking switched on while a voice plays starts its attack from there.
    if (duckVolume_ >= 1.0f) {
        duckAmount_ = 0.0f;
        return;
    }
    const double seconds = static_cast<double>(frames) / sampleRate_;
    if (voicePlaying && duckAmount_ < 1.0f) {
        duckAmount_ = duckAttack_ > 0.0 ? std::min(1.0f, duckAmount_ + static_cast<float>(seconds / duckAttack_)) : 1.0f;
    } else if (!voicePlaying && duckAmount_ > 0.0f) {
        duckAmount_ =
            duckRelease_ > 0.0 ? std::max(0.0f, duckAmount_ - static_cast<float>(seconds / duckRelease_)) : 0.0f;
    }
}

std::int64_t AudioMixer::framesFor(double seconds) const {
    checkFadeTime(seconds);
    return std::llround(seconds * sampleRate_);
}

void AudioMixer::checkVolume(float volume) {
    if (!(volume >= 0.0f && volume <= 1.0f)) {
        throw std::invalid_argument("volume " + std::to_string(volume) + " is outside 0..1");
    }
}

void AudioMixer::checkFadeTime(double seconds) {
    if (!(seconds >= 0.0 && seconds <= kMaxFadeSeconds)) {
        throw std::invalid_argument("time " + std::to_string(seconds) + " s is not a number of seconds from 0 to " +
                                    std::to_string(static_cast<int>(kMaxFadeSeconds)));
    }
}

void AudioMixer::setBusVolume(AudioBusKind bus, float volume) {
    checkVolume(volume);
    buses_[int(bus)].set(volume);
}

void AudioMixer::fadeBus(AudioBusKind bus, float volume, double seconds) {
    checkVolume(volume);
    buses_[int(bus)].start(volume, clock_, framesFor(seconds));
}

void AudioMixer::setDuckVolume(float volume) {
    checkVolume(volume);
    duckVolume_ = volume;
}

void AudioMixer::setDuckAttack(double seconds) {
    checkFadeTime(seconds);
    duckAttack_ = seconds;
}

void AudioMixer::setDuckRelease(double seconds) {
    checkFadeTime(seconds);
    duckRelease_ = seconds;
}

void AudioMixer::mixVoice(AudioVoice& v, float* out, int frames, float gain) const {
    const AudioSampleData& clip = *v.samples_;
    const std::int64_t n = clip.frameCount();
    if (n == 0) {
        v.finish();
        return;
    }
    static_assert(AudioVoice::kPositionOne == kOne);
    const float* s = clip.data();
    const bool stereo = clip.channels() == 2;
    const int width = stereo ? 2 : 1;
    const double rate = static_cast<double>(clip.sampleRate()) / sampleRate_ * static_cast<double>(v.pitch_);
    const auto step = static_cast<std::uint64_t>(std::llround(rate * static_cast<double>(kOne)));
    const std::uint64_t end = static_cast<std::uint64_t>(n) << kFractionBits;
    const std::uint64_t lastFrame = end - kOne;  // interpolating from frame i needs frame i + 1, so i < n - 1
    std::uint64_t pos = v.position_;
    int done = 0;
    while (done < frames) {
        if (pos >= end) {
            if (!v.loop_) {
                v.finish();
                return;
            }
            pos %= end;
        }
        const int remaining = frames - done;
        float* o = out + 2 * done;
        if (step == kOne && (pos & (kOne - 1)) == 0) {
            auto first = static_cast<std::int64_t>(pos >> kFractionBits);
            int count = static_cast<int>(std::min<std::int64_t>(remaining, n - first));
            addStraight(s, first, count, stereo, gain, o);
            pos += static_cast<std::uint64_t>(count) << kFractionBits;
            done += count;
        } else if (pos < lastFrame) {
            // Positions pos + j * step stay below the last frame for j < ceil((lastFrame - pos) / step).
            std::uint64_t reach =
                step == 0 ? static_cast<std::uint64_t>(remaining) : (lastFrame - pos + step - 1) / step;
            int count = reach < static_cast<std::uint64_t>(remaining) ? static_cast<int>(reach) : remaining;
            addInterpolated(s, pos, step, count, stereo, gain, o);
            pos += static_cast<std::uint64_t>(count) * step;
            done += count;
        } else {
            // The last frame: the next one is the first frame when looping and silence otherwise.
            const float* a = s + width * (n - 1);
            const float* b = v.loop_ ? s : nullptr;
            float f = weight(pos);
            float l = a[0] + ((b ? b[0] : 0.0f) - a[0]) * f;
            float r = stereo ? a[1] + ((b ? b[1] : 0.0f) - a[1]) * f : l;
            o[0] += l * gain;
            o[1] += r * gain;
            pos += step;
            done += 1;
        }
    }
    v.position_ = pos;
}

}  // namespace quarn::rt
