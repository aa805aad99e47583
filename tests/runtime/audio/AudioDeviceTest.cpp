/*
 * Drives output devices over hand-built mixers and voices to check how time becomes frames, what
 * the null device measures and captures, and what the WAV device leaves on disk. advance() turns
 * seconds into whole mixed frames and carries the remainder over to later calls, while mixFrames()
 * asks for an exact count. Voices must be added to the mixer and started before a device can make
 * them heard. The WAV tests load the file back as a clip and some also check its header bytes,
 * which are complete only once the device is closed or destroyed.
 */
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioVoice.h"
#include "runtime/audio/NullAudioDevice.h"
#include "runtime/audio/WavFileAudioDevice.h"
#include "tests/runtime/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace quarn::rt {
namespace {

// Separate frequencies for the two sides let a comparison notice swapped or merged channels.
std::shared_ptr<AudioClip> stereoSine(int rate, double seconds, double freqLeft, double freqRight, float amp) {
    // Rounded, not truncated, so a product landing just below a whole number does not lose a
    // frame.
    auto frames = static_cast<std::size_t>(std::llround(rate * seconds));
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        s[2 * i] = amp * static_cast<float>(std::sin(2 * M_PI * freqLeft * static_cast<double>(i) / rate));
        s[2 * i + 1] = amp * static_cast<float>(std::sin(2 * M_PI * freqRight * static_cast<double>(i) / rate));
    }
    return std::make_shared<AudioClip>("sine", 2, rate, std::move(s));
}

// One run of equal steps, lasting steps / framesPerSecond seconds. In the table below that total
// is a whole number of output frames for every case, so even a tiny shortfall in the summed time
// would show as a missing frame.
struct ClockCase {
    int rate;
    int framesPerSecond;  // the frame clock ticks 1 / framesPerSecond seconds at a time
    int steps;
};

TEST(AudioDeviceClock, FrameTimesAddUpToExactlyTheFramesOfTheirTotal) {
    const ClockCase cases[] = {
        {48000, 60, 36000},  // ten minutes of 60 Hz frames
        {44100, 60, 3600}, {48000, 144, 1440}, {22050, 30, 900}, {48000, 7, 70}, {44100, 90, 1000},
    };
    for (const ClockCase& c : cases) {
        AudioMixer mixer(c.rate);
        NullAudioDevice device(mixer);
        // Most of these steps have no exact binary form, so simply adding them up would drift over
        // as many as 36000 steps.
        const double dt = 1.0 / c.framesPerSecond;
        std::int64_t smallest = INT64_MAX, largest = 0;
        for (int i = 0; i < c.steps; ++i) {
            std::int64_t n = device.advance(dt);
            smallest = std::min(smallest, n);
            largest = std::max(largest, n);
        }
        // steps / fps seconds at `rate`, in whole frames, by integer arithmetic.
        std::int64_t expected = static_cast<std::int64_t>(c.rate) * c.steps / c.framesPerSecond;
        EXPECT_EQ(device.framesMixed(), expected) << c.rate << " Hz at " << c.framesPerSecond << " fps";
        // Steps may differ by one frame at most. At 48000 Hz and 7 steps a second, 6857.14 frames
        // are due per step, so a step gives 6857 or 6858 and 70 steps give 480000.
        EXPECT_LE(largest - smallest, 1) << c.rate << " Hz at " << c.framesPerSecond << " fps";
    }
}

TEST(AudioDeviceClock, UnevenFrameTimesLoseNothing) {
    AudioMixer mixer(48000);
    NullAudioDevice device(mixer);
    double total = 0;
    for (int i = 0; i < 5000; ++i) {
        // Scattered but repeatable steps from 0.004 s to just under 0.034 s, with no random
        // generator involved.
        double dt = 0.004 + 0.03 * ((i * 7919) % 101) / 101.0;
        total += dt;
        device.advance(dt);
    }
    // One frame is the limit for all 5000 steps together; dropping each step's fraction would lose
    // far more.
    EXPECT_LE(std::fabs(static_cast<double>(device.framesMixed()) - total * 48000), 1.0);
    EXPECT_NEAR(device.secondsMixed(), total, 1.0 / 48000);
}

TEST(AudioDeviceClock, RefusesNegativeAndNonFiniteSteps) {
    AudioMixer mixer;
    NullAudioDevice device(mixer);
    // The last value is finite but far too long for one step, so there is an upper limit as well.
    for (double bad : {-0.001, double(NAN), double(INFINITY), 1e9}) {
        EXPECT_THROW(device.advance(bad), std::invalid_argument) << bad;
    }
    EXPECT_EQ(device.advance(0.0), 0);
    // Refused steps leave the clock untouched, and a zero step is accepted but mixes nothing.
    EXPECT_EQ(device.framesMixed(), 0);
}

TEST(NullAudioDevice, ReportsPeakAndRmsOfEachAdvance) {
    AudioMixer mixer(48000);
    NullAudioDevice device(mixer);
    AudioVoice tone(stereoSine(48000, 1.0, 1000.0, 1000.0, 0.8f));
    tone.setLoop(true);
    mixer.add(tone);

    // The voice is registered but not started: the device still counts 4800 frames, all of them
    // silent.
    device.advance(0.1);
    EXPECT_EQ(device.lastFrames(), 4800);
    EXPECT_EQ(device.lastPeak(), 0.0f);
    EXPECT_EQ(device.lastRms(), 0.0f);

    tone.play();
    device.advance(0.1);
    EXPECT_NEAR(device.lastPeak(), 0.8f, 1e-3);
    // 0.1 s at 1000 Hz is 100 full periods, so the RMS is 0.8 / √2, about 0.566. A period is 48
    // samples, so the crest falls exactly on a sample and the peak is 0.8.
    EXPECT_NEAR(device.lastRms(), 0.8f / std::sqrt(2.0f), 1e-3);  // whole periods of a sine

    tone.setVolume(0.25f);
    device.advance(0.1);
    EXPECT_NEAR(device.lastPeak(), 0.2f, 1e-3);
    EXPECT_NEAR(device.peak(), 0.8f, 1e-3);  // the loudest so far
    // peak() keeps its maximum across advances, so without this reset it would still read 0.8
    // after the silent step below.
    device.resetPeak();
    tone.stop();
    device.advance(0.05);
    EXPECT_EQ(device.lastPeak(), 0.0f);
    EXPECT_EQ(device.peak(), 0.0f);
}

TEST(NullAudioDevice, CaptureKeepsTheMostRecentOutput) {
    // At 1000 Hz a millisecond is one frame, so the durations below read directly as frame counts.
    AudioMixer mixer(1000);
    NullAudioDevice device(mixer);
    std::vector<float> ramp(2 * 3000);
    for (int i = 0; i < 3000; ++i) {
        // Division by a power of two is exact in float, so the captured values can be compared for
        // equality. The negated right side shows up swapped channels.
        ramp[2 * i] = i / 4096.0f;
        ramp[2 * i + 1] = -i / 4096.0f;
    }
    AudioVoice v(std::make_shared<AudioClip>("ramp", 2, 1000, ramp));
    mixer.add(v);
    v.play();
    device.advance(0.5);  // before capture: not kept
    device.startCapture(1.0);
    EXPECT_TRUE(device.capturing());
    EXPECT_EQ(device.capturedFrames(), 0u);
    device.advance(0.25);
    auto first = device.captured();
    ASSERT_EQ(first.size(), 2u * 250);
    EXPECT_EQ(first[0], ramp[2 * 500]);
    EXPECT_EQ(first[1], ramp[2 * 500 + 1]);
    // By now 500 + 250 + 1250 = 2000 frames are mixed. The capture holds one second, 1000 frames,
    // so frames 1000 to 1999 remain.
    device.advance(1.25);  // more than the capture holds: the oldest frames go
    auto kept = device.captured();
    ASSERT_EQ(kept.size(), 2u * 1000);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(kept[2 * i], ramp[2 * (1000 + i)]) << i;
        ASSERT_EQ(kept[2 * i + 1], ramp[2 * (1000 + i) + 1]) << i;
    }
    device.clearCapture();
    EXPECT_EQ(device.capturedFrames(), 0u);
    device.stopCapture();
    EXPECT_FALSE(device.capturing());
    device.advance(0.1);
    EXPECT_TRUE(device.captured().empty());
}

TEST(WavFileAudioDevice, RoundTripsThroughTheClipLoaderInBothFormats) {
    for (WavSampleFormat format : {WavSampleFormat::Int16, WavSampleFormat::Float32}) {
        test::TempDir dir;
        std::string path = dir.file(format == WavSampleFormat::Int16 ? "out16.wav" : "outf.wav");
        auto clip = stereoSine(48000, 0.5, 440.0, 660.0, 0.6f);
        AudioMixer mixer(48000);
        AudioVoice v(clip);
        mixer.add(v);
        v.play();
        {
            WavFileAudioDevice device(mixer, path, format);
            for (int i = 0; i < 45; ++i) device.advance(1.0 / 60);  // 0.75 s: the clip, then silence
            EXPECT_EQ(device.framesWritten(), 36000);
            device.close();
            EXPECT_FALSE(device.isOpen());
        }
        std::string error;
        auto back = AudioClip::load(path, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->channels(), 2);
        EXPECT_EQ(back->sampleRate(), 48000);
        ASSERT_EQ(back->frameCount(), 36000);
        // A 16-bit file may be off by half a step from rounding, plus a little float error, while
        // a float file must return the samples exactly.
        const float tolerance = format == WavSampleFormat::Int16 ? 0.5f / 32768 + 1e-7f : 0.0f;
        for (std::size_t i = 0; i < back->samples().size(); ++i) {
            // Clip and mixer share one rate and the volume is full, so samples pass unchanged. The
            // clip covers 24000 of the 36000 frames and the rest is zero.
            float expected = i < clip->samples().size() ? clip->samples()[i] : 0.0f;
            ASSERT_NEAR(back->samples()[i], expected, tolerance) << i;
        }
        // The sizes in the header match the file.
        auto bytes = test::readFile(path);
        EXPECT_EQ(test::read32At(bytes, 4), bytes.size() - 8);
        // The position is counted back from the end of the file, because the header length can
        // differ between the formats. In 16 bits the data is 36000 × 2 × 2 = 144000 bytes, and its
        // size field is the four bytes before it.
        std::size_t dataSizeAt = bytes.size() - 36000u * 2 * (format == WavSampleFormat::Int16 ? 2 : 4) - 4;
        EXPECT_EQ(test::read32At(bytes, dataSizeAt), bytes.size() - dataSizeAt - 4);
    }
}

TEST(WavFileAudioDevice, DestructionPatchesTheHeaderAndFlushes) {
    test::TempDir dir;
    std::string path = dir.file("scoped.wav");
    AudioMixer mixer(22050);
    AudioVoice v(std::make_shared<AudioClip>("c", 1, 22050, std::vector<float>(22050, 0.5f)));
    mixer.add(v);
    v.play();
    {
        WavFileAudioDevice device(mixer, path);
        // There is no close() here: leaving the scope has to finish the file. 0.2 s at 22050 Hz is
        // 4410 frames of four bytes, so 17640 bytes of data follow a 44-byte header.
        device.advance(0.2);
    }
    auto bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), 44u + 4410u * 4);
    EXPECT_EQ(test::read32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(test::read32At(bytes, 40), 4410u * 4);
    auto back = AudioClip::load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frameCount(), 4410);
    EXPECT_NEAR(back->samples()[100], 0.5f, 1.0f / 32767);
}

TEST(WavFileAudioDevice, ClipsLoudOutputInto16BitRange) {
    test::TempDir dir;
    std::string path = dir.file("loud.wav");
    AudioMixer mixer(8000);
    AudioVoice a(std::make_shared<AudioClip>("a", 2, 8000, std::vector<float>{0.9f, -0.9f, 0.9f, -0.9f}));
    AudioVoice b(std::make_shared<AudioClip>("b", 2, 8000, std::vector<float>{0.9f, -0.9f, 0.9f, -0.9f}));
    mixer.add(a);
    mixer.add(b);
    a.play();
    b.play();
    {
        WavFileAudioDevice device(mixer, path);
        // Both voices at 0.9 add up to 1.8, beyond what 16 bits can hold. The sum has to be
        // limited to full scale, since wrapping would give a wrong value, even a wrong sign.
        device.mixFrames(2);
    }
    auto back = AudioClip::load(path);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->samples()[0], 1.0f, 1.0f / 32767);
    EXPECT_NEAR(back->samples()[1], -1.0f, 1.0f / 32767);
}

TEST(WavFileAudioDevice, CloseTwiceAndAdvanceAfterCloseAreHarmless) {
    test::TempDir dir;
    std::string path = dir.file("closed.wav");
    AudioMixer mixer;
    WavFileAudioDevice device(mixer, path, WavSampleFormat::Float32);
    device.advance(0.01);
    device.close();
    device.close();
    device.advance(0.01);
    EXPECT_EQ(device.framesWritten(), 480);
    // After close() the device still mixes and its clock still runs; only the file stops growing,
    // at 480 frames.
    EXPECT_EQ(device.framesMixed(), 960);
    auto back = AudioClip::load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frameCount(), 480);
}

TEST(WavFileAudioDevice, UncreatableFileThrowsNamingThePath) {
    AudioMixer mixer;
    // Caught by hand because the message is examined too. FAIL is reached only if the constructor
    // does not throw.
    try {
        WavFileAudioDevice device(mixer, "/nonexistent/dir/out.wav");
        FAIL() << "no error for a file in a missing directory";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/out.wav"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quarn::rt
