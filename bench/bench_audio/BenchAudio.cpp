// Mixing cost: 64 looping sources for one second of 48 kHz stereo output, against a plain loop that sums the same
// decoded samples with the same volumes, offsets and wrap-around, both in the mixer's block size. A second pair
// does the same with clips that need resampling (44.1 and 22.05 kHz), against a plain loop that resamples with the
// same linear interpolation (32.32 fixed-point position, the next frame wrapping to the first) and sums; the plain
// sum of those clips is kept for information. A third run plays
// the same 64 clips on audio source components in an engine, heard through a listener and mixed by the audio
// service at the end of each of 60 frames, to show that the component path adds nothing that matters. A fourth
// pair mixes the same clips while everything glides: every source and every bus fading all second long and the
// music ducked under a voice, against a plain sum whose gain ramps sample by sample.

#include "bench/support/BenchSupport.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioDevice.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioService.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioVoice.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::rt::AudioClip;
using quarn::rt::AudioDevice;
using quarn::rt::AudioMixer;
using quarn::rt::AudioVoice;

constexpr int kSources = 64;
constexpr int kOutputRate = 48000;
constexpr int kBlock = AudioDevice::kBlockFrames;

struct Source {
    std::shared_ptr<AudioClip> clip;
    float volume;
    double startSeconds;
};

// Clips of 1.3 to 2.1 seconds, half mono and half stereo, so most sources wrap once inside the mixed second.
std::vector<Source> makeSources(bool resampled) {
    std::vector<Source> sources;
    for (int k = 0; k < kSources; ++k) {
        int rate = resampled ? (k % 2 ? 44100 : 22050) : kOutputRate;
        int channels = k % 2 ? 2 : 1;
        double seconds = 1.3 + 0.8 * k / kSources;
        auto frames = static_cast<std::size_t>(seconds * rate);
        std::vector<float> s(frames * channels);
        double freq = 110.0 * (1 + k % 7);
        for (std::size_t i = 0; i < frames; ++i) {
            float v = 0.5f * static_cast<float>(std::sin(2 * M_PI * freq * static_cast<double>(i) / rate));
            for (int c = 0; c < channels; ++c) s[i * channels + c] = c ? -v : v;
        }
        sources.push_back({std::make_shared<AudioClip>("src" + std::to_string(k), channels, rate, std::move(s)),
                           0.2f + 0.8f * static_cast<float>(k % 5) / 4,
                           std::round(0.9 * k / kSources * rate) / rate});  // on a frame of the clip
    }
    return sources;
}

void mixOneSecond(AudioMixer& mixer, std::vector<float>& out) {
    for (int done = 0; done < kOutputRate; done += kBlock) {
        int n = std::min(kBlock, kOutputRate - done);
        mixer.mix(out.data(), n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_Mixer(benchmark::State& state, bool resampled) {
    std::vector<Source> sources = makeSources(resampled);
    AudioMixer mixer(kOutputRate);
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (const Source& s : sources) {
        auto v = std::make_unique<AudioVoice>(s.clip);
        v->setVolume(s.volume);
        v->setLoop(true);
        mixer.add(*v);
        v->play();
        v->setTime(s.startSeconds);
        if (v->position() != std::round(v->position())) state.SkipWithError("start is not on a frame");
        voices.push_back(std::move(v));
    }
    std::vector<float> out(static_cast<std::size_t>(kBlock) * 2);
    mixOneSecond(mixer, out);  // warm up
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        allocations += quarn::bench::countAllocations([&] { mixOneSecond(mixer, out); });
    }
    state.counters["allocs_per_second_of_output"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (mixer.playingVoiceCount() != kSources) state.SkipWithError("a looping source stopped");
}

// The same 64 sources spread over the three buses while each source fades over the whole second, every bus fades
// and the music bus ducks under a looping voice: the mixer works in slices of kRampFrames throughout.
void BM_MixerGliding(benchmark::State& state) {
    std::vector<Source> sources = makeSources(false);
    AudioMixer mixer(kOutputRate);
    mixer.setDuckVolume(0.5f);
    mixer.setDuckAttack(0.25);
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        auto v = std::make_unique<AudioVoice>(sources[k].clip);
        v->setVolume(sources[k].volume);
        v->setLoop(true);
        v->setBus(quarn::rt::AudioBusKind(k % quarn::rt::kAudioBusCount));
        mixer.add(*v);
        v->play();
        v->setTime(sources[k].startSeconds);
        voices.push_back(std::move(v));
    }
    std::vector<float> out(static_cast<std::size_t>(kBlock) * 2);
    bool up = false;
    auto glideOneSecond = [&] {
        up = !up;
        for (std::size_t k = 0; k < voices.size(); ++k) voices[k]->fadeTo(up ? sources[k].volume : 0.1f, 1.0);
        for (int b = 0; b < quarn::rt::kAudioBusCount; ++b) {
            mixer.fadeBus(quarn::rt::AudioBusKind(b), up ? 1.0f : 0.6f, 1.0);
        }
        mixOneSecond(mixer, out);
    };
    glideOneSecond();  // warm up
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        allocations += quarn::bench::countAllocations(glideOneSecond);
    }
    state.counters["allocs_per_second_of_output"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (mixer.playingVoiceCount() != kSources) state.SkipWithError("a looping source stopped");
}

// One second of engine frames: the audio service mixes each frame's real-time step at the end of the frame.
void BM_EngineSources(benchmark::State& state) {
    std::vector<Source> sources = makeSources(false);
    quarn::rt::Engine engine;
    quarn::rt::AudioService& audio = engine.service<quarn::rt::AudioService>();
    if (audio.mixer().sampleRate() != kOutputRate) state.SkipWithError("the service mixes at another rate");
    quarn::rt::SceneObject::create("listener")->addComponent<quarn::rt::AudioListener>();
    std::vector<quarn::rt::AudioSource*> playing;
    for (const Source& s : sources) {
        auto* source = quarn::rt::SceneObject::create("source")->addComponent<quarn::rt::AudioSource>();
        source->setPlayOnStart(false);
        source->setClip(s.clip.get());
        source->setVolume(s.volume);
        source->setLoop(true);
        source->play();
        source->setTime(s.startSeconds);
        playing.push_back(source);
    }
    auto oneSecond = [&] {
        for (int f = 0; f < 60; ++f) engine.tick(1.0 / 60);
    };
    oneSecond();  // warm up
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        allocations += quarn::bench::countAllocations(oneSecond);
    }
    state.counters["allocs_per_second_of_output"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (audio.mixer().playingVoiceCount() != kSources) state.SkipWithError("a looping source stopped");
}

// The baseline: per source, add the clip's samples times its volume, walking the clip frame by frame with
// wrap-around, mono copied to both channels. No resampling (each clip sample is one output frame).
// With `ramped`, each source's gain moves by a fixed step every sample, from its volume to 0.1 of it over the
// second (what a fade costs when written out by hand).
void BM_PlainSum(benchmark::State& state, bool resampled, bool ramped) {
    std::vector<Source> sources = makeSources(resampled);
    std::vector<std::size_t> positions;
    for (const Source& s : sources) {
        positions.push_back(static_cast<std::size_t>(std::llround(s.startSeconds * s.clip->sampleRate())));
    }
    std::vector<float> out(static_cast<std::size_t>(kBlock) * 2);
    for (auto _ : state) {
        for (int done = 0; done < kOutputRate; done += kBlock) {
            const int n = std::min(kBlock, kOutputRate - done);
            std::fill(out.begin(), out.begin() + 2 * n, 0.0f);
            for (std::size_t k = 0; k < sources.size(); ++k) {
                const AudioClip& clip = *sources[k].clip;
                const float* s = clip.data();
                const auto frames = static_cast<std::size_t>(clip.frameCount());
                const float g = sources[k].volume;
                std::size_t pos = positions[k];
                int j = 0;
                if (ramped) {
                    // The gain at frame i of a run is a multiply-add of i, so the loop has no carried
                    // dependency and vectorises like the constant-gain one.
                    const float step = -0.9f * g / kOutputRate;
                    while (j < n) {
                        int run = static_cast<int>(std::min<std::size_t>(n - j, frames - pos));
                        const float base = g + step * static_cast<float>(done + j);
                        float* o = out.data() + 2 * j;
                        if (clip.channels() == 2) {
                            const float* src = s + 2 * pos;
                            for (int i = 0; i < run; ++i) {
                                const float r = base + step * static_cast<float>(i);
                                o[2 * i] += src[2 * i] * r;
                                o[2 * i + 1] += src[2 * i + 1] * r;
                            }
                        } else {
                            const float* src = s + pos;
                            for (int i = 0; i < run; ++i) {
                                const float x = src[i] * (base + step * static_cast<float>(i));
                                o[2 * i] += x;
                                o[2 * i + 1] += x;
                            }
                        }
                        j += run;
                        pos += run;
                        if (pos == frames) pos = 0;
                    }
                    positions[k] = pos;
                    continue;
                }
                while (j < n) {
                    int run = static_cast<int>(std::min<std::size_t>(n - j, frames - pos));
                    if (clip.channels() == 2) {
                        const float* src = s + 2 * pos;
                        float* o = out.data() + 2 * j;
                        for (int i = 0; i < 2 * run; ++i) o[i] += src[i] * g;
                    } else {
                        const float* src = s + pos;
                        float* o = out.data() + 2 * j;
                        for (int i = 0; i < run; ++i) {
                            o[2 * i] += src[i] * g;
                            o[2 * i + 1] += src[i] * g;
                        }
                    }
                    j += run;
                    pos += run;
                    if (pos == frames) pos = 0;
                }
                positions[k] = pos;
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}

// The resampling baseline: per source, walk a 32.32 fixed-point position by rate / output rate, blend each frame
// with the next (the first frame after the last, as the clips loop) and add the result times the volume; runs are
// cut where the next frame would wrap, so the inner loop has no branch.
void BM_PlainResample(benchmark::State& state) {
    constexpr int kBits = 32;
    constexpr std::uint64_t kUnit = std::uint64_t{1} << kBits;
    std::vector<Source> sources = makeSources(true);
    std::vector<std::uint64_t> positions;
    std::vector<std::uint64_t> steps;
    for (const Source& s : sources) {
        positions.push_back(static_cast<std::uint64_t>(std::llround(s.startSeconds * s.clip->sampleRate())) << kBits);
        steps.push_back(static_cast<std::uint64_t>(
            std::llround(static_cast<double>(s.clip->sampleRate()) / kOutputRate * static_cast<double>(kUnit))));
    }
    std::vector<float> out(static_cast<std::size_t>(kBlock) * 2);
    auto frac = [](std::uint64_t p) {
        return static_cast<float>(static_cast<std::uint32_t>(p) >> 8) * (1.0f / 16777216.0f);
    };
    for (auto _ : state) {
        for (int done = 0; done < kOutputRate; done += kBlock) {
            const int n = std::min(kBlock, kOutputRate - done);
            std::fill(out.begin(), out.begin() + 2 * n, 0.0f);
            for (std::size_t k = 0; k < sources.size(); ++k) {
                const AudioClip& clip = *sources[k].clip;
                const float* s = clip.data();
                const auto frames = static_cast<std::uint64_t>(clip.frameCount());
                const std::uint64_t end = frames << kBits, last = end - kUnit;
                const bool stereo = clip.channels() == 2;
                const float g = sources[k].volume;
                const std::uint64_t step = steps[k];
                std::uint64_t pos = positions[k];
                float* o = out.data();
                int j = 0;
                while (j < n) {
                    if (pos >= end) pos -= end;
                    if (pos < last) {
                        const std::uint64_t reach = (last - pos + step - 1) / step;
                        const int run = static_cast<int>(std::min<std::uint64_t>(reach, n - j));
                        if (stereo) {
                            for (int i = 0; i < run; ++i, pos += step) {
                                const float* a = s + 2 * (pos >> kBits);
                                const float f = frac(pos);
                                o[2 * (j + i)] += (a[0] + (a[2] - a[0]) * f) * g;
                                o[2 * (j + i) + 1] += (a[1] + (a[3] - a[1]) * f) * g;
                            }
                        } else {
                            for (int i = 0; i < run; ++i, pos += step) {
                                const float* a = s + (pos >> kBits);
                                const float x = (a[0] + (a[1] - a[0]) * frac(pos)) * g;
                                o[2 * (j + i)] += x;
                                o[2 * (j + i) + 1] += x;
                            }
                        }
                        j += run;
                    } else {
                        const int w = stereo ? 2 : 1;
                        const float* a = s + w * (frames - 1);
                        const float f = frac(pos);
                        const float l = a[0] + (s[0] - a[0]) * f;
                        o[2 * j] += l * g;
                        o[2 * j + 1] += (stereo ? a[1] + (s[1] - a[1]) * f : l) * g;
                        pos += step;
                        ++j;
                    }
                }
                positions[k] = pos;
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}

// Google Benchmark appends the minimum time to the run's name.
double nanos(const char* name, double minTime) {
    char full[128];
    std::snprintf(full, sizeof full, "%s/min_time:%0.3f", name, minTime);
    double ns = quarn::bench::nanosPerIteration(full);
    return ns >= 0 ? ns : quarn::bench::nanosPerIteration(name);
}

void printRatio(const char* goal, const char* mixName, const char* sumName, double minTime, bool information = false) {
    double mix = nanos(mixName, minTime);
    double sum = nanos(sumName, minTime);
    if (mix <= 0 || sum <= 0) {
        std::printf("%s %s: not measured (benchmark %s or %s did not run)\n", information ? "information" : "GOAL", goal,
                    mixName, sumName);
        return;
    }
    char figures[160];
    std::snprintf(figures, sizeof figures, "%.2f ms vs %.2f ms per second of output", mix / 1e6, sum / 1e6);
    if (information) {
        std::printf("information: %s: %.2fx  (%s)\n", goal, mix / sum, figures);
    } else {
        quarn::bench::printGoal(goal, mix / sum, "<=", 2, figures);
    }
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const double minTime = quarn::bench::quickMode() ? 0.2 : 1.0;
    benchmark::RegisterBenchmark("mix_64_sources_48k", BM_Mixer, false)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minTime);
    benchmark::RegisterBenchmark("plain_sum_64_sources_48k", BM_PlainSum, false, false)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minTime);
    benchmark::RegisterBenchmark("mix_64_sources_resampled", BM_Mixer, true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minTime);
    benchmark::RegisterBenchmark("plain_sum_64_sources_resampled", BM_PlainSum, true, false)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minTime);
    benchmark::RegisterBenchmark("plain_resample_64_sources", BM_PlainResample)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minTime);
    benchmark::RegisterBenchmark("mix_64_sources_gliding", BM_MixerGliding)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minTime);
    benchmark::RegisterBenchmark("plain_ramped_sum_64_sources_48k", BM_PlainSum, false, true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minTime);
    benchmark::RegisterBenchmark("engine_64_audio_sources_48k", BM_EngineSources)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minTime);
    quarn::bench::runAll();
    printRatio("audio_mix_64_sources_vs_plain_sum", "mix_64_sources_48k", "plain_sum_64_sources_48k", minTime);
    printRatio("audio_mix_64_resampled_sources_vs_plain_resample", "mix_64_sources_resampled",
               "plain_resample_64_sources", minTime);
    printRatio("audio_mix_64_resampled_sources_vs_plain_sum", "mix_64_sources_resampled",
               "plain_sum_64_sources_resampled", minTime, true);
    printRatio("audio_mix_64_gliding_sources_vs_plain_ramped_sum", "mix_64_sources_gliding",
               "plain_ramped_sum_64_sources_48k", minTime);
    printRatio("audio_engine_64_sources_vs_plain_sum", "engine_64_audio_sources_48k", "plain_sum_64_sources_48k",
               minTime);
    return 0;
}
