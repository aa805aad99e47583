// The mixer through SDL's audio device, on SDL's file driver: what SDL plays lands in a raw file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioSampleData.h"
#include "runtime/audio/AudioVoice.h"
#include "runtime/desktop/SdlAudioDevice.h"

namespace quarn::rt {
namespace {

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        // A constant stereo signal, looped, so that every frame played has a known value.
        std::vector<float> samples(2 * 4800);
        for (std::size_t i = 0; i < samples.size(); i += 2) {
            samples[i] = 0.25f;
            samples[i + 1] = -0.5f;
        }
        voice.setSampleData(std::make_shared<AudioSampleData>(2, mixer.sampleRate(), std::move(samples)));
        voice.setLoop(true);
        mixer.add(voice);
        voice.play();
    }
    void TearDown() override {
        mixer.remove(voice);
        std::filesystem::remove(file);
    }
    std::vector<float> played() {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        return out;
    }

    std::string file =
        (std::filesystem::path(testing::TempDir()) / ("sdl-audio-" + std::to_string(::getpid()) + ".raw")).string();
    AudioMixer mixer;
    AudioVoice voice;
};

TEST_F(SdlAudioDeviceTest, TheMixPlaysAfterALeadOfSilence) {
    {
        SdlAudioDevice device(mixer);
        EXPECT_EQ(device.driver(), "disk");
        for (int frame = 0; frame < 6; ++frame) device.advance(1.0 / 60.0);
        EXPECT_EQ(device.framesQueued(), mixer.sampleRate() / 10);
        EXPECT_EQ(device.framesDropped(), 0);
        // The file driver plays in real time: give it the lead and the 0.1 s mixed, and some slack.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    std::vector<float> out = played();
    const std::size_t lead = std::size_t(SdlAudioDevice::kLeadSeconds * mixer.sampleRate()) * 2;
    ASSERT_GE(out.size(), lead + 2 * std::size_t(mixer.sampleRate() / 10));
    // At least the lead is silent; SDL's audio thread may have played silence of its own before the first block
    // arrived (a loaded machine), which moves the signal later but never earlier.
    std::size_t first = 0;
    while (first < out.size() && out[first] == 0.0f) ++first;
    ASSERT_GE(first, lead) << "the signal started inside the lead of silence";
    // The voice at full volume, centred: the values as mixed, whatever the mixer's pan law makes of them.
    std::vector<float> expected(2 * 64);
    AudioMixer reference;
    AudioVoice same;
    same.setSampleData(voice.sampleData());
    same.setLoop(true);
    reference.add(same);
    same.play();
    reference.mix(expected.data(), 64);
    reference.remove(same);
    ASSERT_NE(expected[0], 0.0f);
    ASSERT_LE(first + expected.size(), out.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[first + i], expected[i]) << "sample " << i;
}

TEST_F(SdlAudioDeviceTest, MixingFarAheadOfPlayingDropsInsteadOfLagging) {
    SdlAudioDevice device(mixer);
    device.advance(1.0);  // a second mixed at once, far more than the queue may hold
    const auto cap = std::int64_t(SdlAudioDevice::kMaxQueuedSeconds * mixer.sampleRate());
    EXPECT_LE(device.framesQueued(), cap);
    EXPECT_GT(device.framesQueued(), 0);
    EXPECT_EQ(device.framesQueued() + device.framesDropped(), mixer.sampleRate());
}

}  // namespace
}  // namespace quarn::rt
