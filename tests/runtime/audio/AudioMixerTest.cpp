/*
 * Checks the mixer against expected samples, and voices through their whole life in and out of it.
 * A voice is added to a mixer and started, and mix() then writes interleaved stereo, moving each
 * playing voice through its clip by clip rate / output rate × pitch frames per output frame.
 * Positions between frames are interpolated linearly, then scaled by voice volume and master
 * volume and summed. A voice and its mixer know about each other, so the tests destroy them in
 * either order and move voices between mixers. Playback state and position live in the voice,
 * which also shares ownership of the samples it plays.
 */
#include "runtime/audio/AudioMixer.h"

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioVoice.h"
#include "tests/runtime/audio/AudioTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarn::rt {
namespace {

// The right level is used only for two channels; a mono clip ignores it.
std::shared_ptr<AudioClip> constantClip(int channels, int rate, std::int64_t frames, float left, float right = 0) {
    std::vector<float> s(static_cast<std::size_t>(frames) * channels);
    for (std::int64_t i = 0; i < frames; ++i) {
        s[i * channels] = left;
        if (channels == 2) s[i * channels + 1] = right;
    }
    return std::make_shared<AudioClip>("const", channels, rate, std::move(s));
}

std::shared_ptr<AudioClip> monoClip(int rate, std::vector<float> s) {
    return std::make_shared<AudioClip>("mono", 1, rate, std::move(s));
}

// The output is stereo whatever the clips are, so frame i sits at 2 * i for the left and 2 * i + 1
// for the right.
std::vector<float> mixFrames(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 123.0f);  // garbage that mix must overwrite
    mixer.mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, SumsVoicesWithTheirVolumesAndTheMasterVolume) {
    AudioMixer mixer;
    AudioVoice a(constantClip(2, 48000, 1000, 0.25f, -0.5f));
    AudioVoice b(constantClip(1, 48000, 1000, 0.5f));
    a.setVolume(0.5f);
    b.setVolume(1.0f);
    mixer.add(a);
    mixer.add(b);
    mixer.setMasterVolume(0.8f);
    a.play();
    b.play();
    auto out = mixFrames(mixer, 64);
    for (int i = 0; i < 64; ++i) {
        // Left is (0.125 + 0.5) × 0.8 = 0.5 and right is (−0.25 + 0.5) × 0.8 = 0.2. The mono voice
        // adds its full 0.5 to both sides.
        EXPECT_FLOAT_EQ(out[2 * i], (0.25f * 0.5f + 0.5f) * 0.8f) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], (-0.5f * 0.5f + 0.5f) * 0.8f) << i;
    }
}

TEST(AudioMixer, NothingPlayingIsSilence) {
    AudioMixer mixer;
    // Registered but not started: being in the mixer does not make a voice audible.
    AudioVoice idle(constantClip(1, 48000, 100, 1.0f));
    mixer.add(idle);
    auto out = mixFrames(mixer, 32);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(AudioMixer, MonoClipFeedsBothChannelsAndStereoKeepsItsSides) {
    AudioMixer mixer;
    AudioVoice mono(monoClip(48000, {0.1f, 0.2f, 0.3f}));
    mixer.add(mono);
    mono.play();
    auto out = mixFrames(mixer, 3);
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f}));

    // The mono voice is still registered but has used up its three frames, so the next mix holds
    // the stereo voice alone.
    AudioVoice stereo(std::make_shared<AudioClip>("s", 2, 48000, std::vector<float>{0.1f, -0.1f, 0.2f, -0.2f}));
    mixer.add(stereo);
    stereo.play();
    out = mixFrames(mixer, 2);
    EXPECT_EQ(out, (std::vector<float>{0.1f, -0.1f, 0.2f, -0.2f}));
}

TEST(AudioMixer, LinearInterpolationFillsBetweenSamplesWhenUpsampling) {
    AudioMixer mixer(48000);
    // At half the output rate the clip moves half a frame per output frame, so its four frames
    // last eight. At position 3.5 the last value, 0.4, is blended half-way with silence and gives
    // 0.2.
    AudioVoice v(monoClip(24000, {0.0f, 0.4f, 0.8f, 0.4f}));
    mixer.add(v);
    v.play();
    auto left = test::channelOf(mixFrames(mixer, 10), 2, 0);
    // Every second output frame falls half-way between two clip frames; past the last frame it fades to silence.
    std::vector<float> expected = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f};
    ASSERT_EQ(left.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(left[i], expected[i], 1e-6) << i;
    EXPECT_FALSE(v.isPlaying());
}

TEST(AudioMixer, ResamplingFrom22050KeepsASinesFrequencyAndDuration) {
    AudioMixer mixer(48000);
    AudioVoice v(monoClip(22050, test::sine(22050, 1.0, 441.0)));
    mixer.add(v);
    v.play();
    auto out = mixFrames(mixer, 48000);
    auto left = test::channelOf(out, 2, 0);
    // One second at 441 Hz has 441 upward crossings; one more or less is allowed because the sine
    // starts and ends at zero.
    EXPECT_NEAR(test::upwardCrossings(left, 1, 0), 441, 1);
    EXPECT_EQ(out[0], out[1]);
    // The clip lasts one second: it ends within a frame of the end of this second of output.
    EXPECT_TRUE(!v.isPlaying() || v.time() > 1.0 - 2.0 / 22050) << v.time();
    // Rounding may leave the voice a hair before its end after exactly one second, so these extra
    // frames settle that it is over and silent.
    auto after = mixFrames(mixer, 100);
    for (float s : after) EXPECT_EQ(s, 0.0f);
    EXPECT_FALSE(v.isPlaying());
}

TEST(AudioMixer, DownsamplingKeepsFrequencyToo) {
    AudioMixer mixer(22050);
    AudioVoice v(monoClip(48000, test::sine(48000, 0.5, 300.0)));
    mixer.add(v);
    v.play();
    auto left = test::channelOf(mixFrames(mixer, 22050 / 2), 2, 0);
    // Half a second at 300 Hz is 150 periods, and the count must survive dropping to fewer output
    // frames.
    EXPECT_NEAR(test::upwardCrossings(left, 1, 0), 150, 1);
}

TEST(AudioMixer, PitchTwoPlaysAnOctaveUpInHalfTheTime) {
    AudioMixer mixer(48000);
    AudioVoice v(monoClip(48000, test::sine(48000, 1.0, 200.0)));
    v.setPitch(2.0f);
    mixer.add(v);
    v.play();
    auto left = test::channelOf(mixFrames(mixer, 24000), 2, 0);
    // The clip's 200 periods are still all there but fit into 24000 frames, half a second, which
    // is an octave higher.
    EXPECT_NEAR(test::upwardCrossings(left, 1, 0), 200, 1);
    mixFrames(mixer, 10);
    EXPECT_FALSE(v.isPlaying());
}

TEST(AudioMixer, LoopingWrapsSeamlesslyAcrossMixCalls) {
    AudioMixer mixer(48000);
    std::vector<float> period = test::sine(48000, 100.0 / 48000, 480.0);  // exactly one period in 100 frames
    ASSERT_EQ(period.size(), 100u);
    AudioVoice v(monoClip(48000, period));
    v.setLoop(true);
    mixer.add(v);
    v.play();
    std::vector<float> left;
    // The pieces end at frames 37, 137, 138, 401, 500 and 1000, so loop points fall inside a mix
    // call as well as exactly on its edge, and the last call wraps several times.
    for (int chunk : {37, 100, 1, 263, 99, 500}) {
        auto part = test::channelOf(mixFrames(mixer, chunk), 2, 0);
        left.insert(left.end(), part.begin(), part.end());
    }
    // Rates match and pitch is one, so no interpolation error is allowed and the samples must be
    // equal.
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], period[i % 100]) << i;
    EXPECT_TRUE(v.isPlaying());
}

TEST(AudioMixer, LoopingWhileResamplingBlendsTheLastFrameIntoTheFirst) {
    AudioMixer mixer(48000);
    AudioVoice v(monoClip(24000, {0.0f, 0.2f, 0.4f, 0.6f}));
    v.setLoop(true);
    mixer.add(v);
    v.play();
    auto left = test::channelOf(mixFrames(mixer, 20), 2, 0);
    // The step is half a frame, so four clip frames make a cycle of eight. The final 0.3 lies
    // between the last frame, 0.6, and the first, 0.0; fading to silence would give the same here
    // only because the first frame is zero.
    std::vector<float> cycle = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.3f};
    for (std::size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(left[i], cycle[i % 8], 1e-6) << i;
}

// The two rates and the pitch together set how far the clip moves per output frame: 22050 into
// 48000 at pitch 1 is 0.459375 frames.
struct ResampleCase {
    int clipRate;
    int outRate;
    float pitch;
    int channels;
    bool loop;
};

// Every output frame against a straightforward double-precision interpolation, for rate ratios up and down, mono
// and stereo, looping or not, mixed in uneven pieces so that every run length and block edge is exercised.
TEST(AudioMixer, ResampledOutputMatchesAReferenceInterpolation) {
    const ResampleCase cases[] = {
        {22050, 48000, 1.0f, 1, false}, {22050, 48000, 1.0f, 2, false}, {44100, 48000, 1.0f, 2, true},
        {48000, 22050, 1.0f, 1, true},  {32000, 48000, 1.37f, 2, true}, {11025, 48000, 0.5f, 1, true},
        {48000, 48000, 0.75f, 2, false}, {96000, 44100, 2.5f, 1, false},
    };
    for (const ResampleCase& c : cases) {
        const std::int64_t n = 301;  // odd, and short enough that looping voices wrap several times
        std::vector<float> s(static_cast<std::size_t>(n) * c.channels);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(std::sin(0.37 * i) * 0.8);
        AudioMixer mixer(c.outRate);
        AudioVoice v(std::make_shared<AudioClip>("ref", c.channels, c.clipRate, s));
        v.setLoop(c.loop);
        v.setPitch(c.pitch);
        v.setVolume(0.9f);
        mixer.add(v);
        v.play();
        std::vector<float> out;
        int piece = 1;
        while (out.size() < 2 * 1500) {
            auto part = mixFrames(mixer, piece);
            out.insert(out.end(), part.begin(), part.end());
            // Gives piece sizes 1, 4, 13, 40, 24, 73 and so on, staying between 1 and 97.
            piece = piece * 3 % 97 + 1;
        }
        const double step = static_cast<double>(c.clipRate) / c.outRate * c.pitch;
        // The neighbour after the last frame is the first one again in a looping clip and silence
        // otherwise, so the final blend depends on the loop setting.
        auto frame = [&](std::int64_t i, int ch) -> double {
            if (i < n) return s[i * c.channels + ch];
            return c.loop ? s[(i % n) * c.channels + ch] : 0.0;
        };
        for (std::size_t j = 0; j < out.size() / 2; ++j) {
            // Multiplied out afresh for each frame instead of summed, so the reference gathers no
            // drift and shows any in the mixer.
            double p = static_cast<double>(j) * step;
            if (c.loop) p = std::fmod(p, static_cast<double>(n));
            for (int ch = 0; ch < 2; ++ch) {
                double expected = 0.0;
                // Past the end of a clip that does not loop, the expected value stays zero. At
                // 0.75 frames per step, 301 clip frames run out from output frame 402 on.
                if (p < static_cast<double>(n)) {
                    auto i = static_cast<std::int64_t>(p);
                    int src = c.channels == 2 ? ch : 0;
                    double a = frame(i, src), b = frame(i + 1, src);
                    expected = (a + (b - a) * (p - static_cast<double>(i))) * 0.9;
                }
                ASSERT_NEAR(out[2 * j + ch], expected, 2e-5)
                    << "frame " << j << " channel " << ch << " case " << c.clipRate << "->" << c.outRate << " pitch "
                    << c.pitch << " channels " << c.channels << " loop " << c.loop;
            }
        }
    }
}

TEST(AudioMixer, VoiceStopsAtTheEndInsideAMixCallAndRewinds) {
    AudioMixer mixer;
    AudioVoice v(constantClip(1, 48000, 10, 0.5f));
    mixer.add(v);
    v.play();
    // The clip ends ten frames into a sixteen-frame mix: the other six must be silent, and the
    // voice stops and rewinds within that same call.
    auto out = mixFrames(mixer, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[2 * i], i < 10 ? 0.5f : 0.0f) << i;
    EXPECT_FALSE(v.isPlaying());
    EXPECT_EQ(v.state(), AudioVoice::State::Stopped);
    EXPECT_EQ(v.time(), 0.0);
    // The clip stays set after the end, so a plain play() starts it again.
    v.play();
    out = mixFrames(mixer, 4);
    EXPECT_EQ(out[0], 0.5f);
}

TEST(AudioMixer, PauseSilencesAndResumeContinuesWhereItPaused) {
    AudioMixer mixer;
    std::vector<float> ramp(200);
    for (int i = 0; i < 200; ++i) ramp[i] = i / 1000.0f;
    AudioVoice v(monoClip(48000, ramp));
    mixer.add(v);
    v.play();
    mixFrames(mixer, 50);
    v.pause();
    EXPECT_TRUE(v.isPaused());
    EXPECT_FALSE(v.isPlaying());
    for (float s : mixFrames(mixer, 30)) EXPECT_EQ(s, 0.0f);
    // The 30 frames mixed while paused do not move the position, which stays at frame 50.
    EXPECT_DOUBLE_EQ(v.time(), 50.0 / 48000);
    v.resume();
    auto out = mixFrames(mixer, 3);
    EXPECT_EQ(out[0], ramp[50]);
    EXPECT_EQ(out[4], ramp[52]);
}

TEST(AudioMixer, StopSilencesAndPlayStartsOver) {
    AudioMixer mixer;
    std::vector<float> ramp(100);
    // Starts at 0.01 and not at zero, so that starting over can be told from silence.
    for (int i = 0; i < 100; ++i) ramp[i] = (i + 1) / 100.0f;
    AudioVoice v(monoClip(48000, ramp));
    mixer.add(v);
    v.play();
    mixFrames(mixer, 40);
    v.stop();
    for (float s : mixFrames(mixer, 20)) EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(v.time(), 0.0);
    v.resume();  // a stopped voice does not resume
    EXPECT_FALSE(v.isPlaying());
    v.play();
    EXPECT_EQ(mixFrames(mixer, 1)[0], ramp[0]);
    mixFrames(mixer, 9);
    v.play();  // play again while playing: from the start
    EXPECT_EQ(mixFrames(mixer, 1)[0], ramp[0]);
}

TEST(AudioMixer, VoiceRemovedBetweenMixesLeavesTheOthersPlayingOnward) {
    AudioMixer mixer;
    // Each voice plays a distinct power of two, so the sum tells exactly which voices were heard.
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (int k = 0; k < 5; ++k) {
        // Counted in 32nds the voices are 16, 8, 4, 2 and 1, and add up to 31. Removing the second
        // takes off 8, the first 16 and the last 1, leaving 6.
        voices.push_back(std::make_unique<AudioVoice>(constantClip(1, 48000, 1000, std::ldexp(1.0f, -(k + 1)))));
        voices.back()->setLoop(true);
        mixer.add(*voices.back());
        voices.back()->play();
    }
    EXPECT_FLOAT_EQ(mixFrames(mixer, 8)[0], 31.0f / 32);
    mixer.remove(*voices[1]);  // from the middle
    EXPECT_FLOAT_EQ(mixFrames(mixer, 8)[0], (31.0f - 8) / 32);
    voices[0].reset();  // destroying a voice unregisters it
    EXPECT_FLOAT_EQ(mixFrames(mixer, 8)[0], (31.0f - 8 - 16) / 32);
    voices[4].reset();  // the last one
    // This is the fourth mix of eight frames, which is why the surviving voices must stand at
    // position 32.
    EXPECT_FLOAT_EQ(mixFrames(mixer, 8)[0], (31.0f - 8 - 16 - 1) / 32);
    EXPECT_EQ(mixer.voiceCount(), 2u);
    EXPECT_TRUE(mixer.contains(*voices[2]));
    EXPECT_TRUE(mixer.contains(*voices[3]));
    EXPECT_FALSE(mixer.contains(*voices[1]));
    EXPECT_TRUE(voices[1]->isPlaying());  // unregistered, not stopped
    EXPECT_EQ(voices[1]->mixer(), nullptr);
    // The survivors did not skip: they have been heard for every mixed frame.
    EXPECT_DOUBLE_EQ(voices[2]->position(), 32.0);
}

TEST(AudioMixer, RemovingAndReaddingInAnyOrderKeepsEveryVoiceHeardOnce) {
    AudioMixer mixer;
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (int k = 0; k < 8; ++k) {
        voices.push_back(std::make_unique<AudioVoice>(constantClip(1, 48000, 100, std::ldexp(1.0f, -(k + 1)))));
        voices.back()->setLoop(true);
        // Started before being added, the reverse of the other tests; either order must make the
        // voice heard.
        voices.back()->play();
        mixer.add(*voices.back());
    }
    // Takes voices from the middle, the front and the back, so the mixer's bookkeeping has to
    // survive removal at each place.
    for (int k : {3, 0, 7, 5}) mixer.remove(*voices[k]);
    mixer.add(*voices[0]);
    mixer.add(*voices[0]);  // twice: still once
    float expected = 0;
    for (int k : {0, 1, 2, 4, 6}) expected += std::ldexp(1.0f, -(k + 1));
    // The remaining voices add up to 0.9140625. If the second add had counted, the first voice
    // would add another 0.5.
    EXPECT_FLOAT_EQ(mixFrames(mixer, 1)[0], expected);
    EXPECT_EQ(mixer.voiceCount(), 5u);
    EXPECT_EQ(mixer.playingVoiceCount(), 5u);
}

TEST(AudioMixer, VoiceMovesToAnotherMixer) {
    AudioMixer first;
    AudioMixer second;
    AudioVoice v(constantClip(1, 48000, 100, 0.5f));
    first.add(v);
    // A voice belongs to one mixer at a time, so adding it here takes it out of the first;
    // otherwise both would move its position.
    second.add(v);
    EXPECT_EQ(v.mixer(), &second);
    EXPECT_EQ(first.voiceCount(), 0u);
    v.play();
    EXPECT_EQ(mixFrames(first, 1)[0], 0.0f);
    EXPECT_EQ(mixFrames(second, 1)[0], 0.5f);
}

TEST(AudioMixer, MixerDestroyedFirstDetachesItsVoices) {
    // Declared outside the block so that it outlives the mixer. The mixer has to clear the voice's
    // link on its way out, because a voice unregisters itself when destroyed and would otherwise
    // reach into a dead mixer.
    AudioVoice v(constantClip(1, 48000, 100, 0.5f));
    {
        AudioMixer mixer;
        mixer.add(v);
        v.play();
        mixFrames(mixer, 10);
    }
    EXPECT_EQ(v.mixer(), nullptr);
    EXPECT_TRUE(v.isPlaying());
    AudioMixer other;
    other.remove(v);  // not registered there: nothing happens
}

TEST(AudioMixer, ClipReleasedByItsOwnerKeepsPlayingFromTheVoicesReference) {
    AudioMixer mixer;
    auto clip = constantClip(2, 48000, 500, 0.25f, 0.75f);
    // A weak reference watches the samples without keeping them alive, so expired() tells exactly
    // when the last owner lets go.
    std::weak_ptr<const AudioSampleData> watch = clip->sampleData();
    AudioVoice v(clip);
    mixer.add(v);
    v.play();
    clip.reset();  // the clip object is gone; the voice still holds its samples
    EXPECT_FALSE(watch.expired());
    auto out = mixFrames(mixer, 100);
    // Index 198 is the left side of frame 99, the last frame mixed, and 199 is its right side.
    EXPECT_EQ(out[198], 0.25f);
    EXPECT_EQ(out[199], 0.75f);
    v.setClip(nullptr);  // the voice lets go: the samples are freed and the voice is silent
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(v.isPlaying());
    for (float s : mixFrames(mixer, 10)) EXPECT_EQ(s, 0.0f);
}

TEST(AudioMixer, ChangingTheClipStopsAndSettingTheSameClipDoesNot) {
    auto clip = constantClip(1, 48000, 100, 0.5f);
    AudioVoice v(clip);
    v.play();
    v.setClip(clip);
    EXPECT_TRUE(v.isPlaying());
    // A different clip stops the voice even though it has the same length and rate; the sound is
    // not carried on in the new clip.
    v.setClip(constantClip(1, 48000, 100, 0.25f));
    EXPECT_FALSE(v.isPlaying());
}

TEST(AudioMixer, PlayWithoutAClipStaysStopped) {
    AudioVoice v;
    v.play();
    EXPECT_FALSE(v.isPlaying());
    EXPECT_EQ(v.time(), 0.0);
    // Without a clip there is no length to seek in, so the position stays at zero.
    v.setTime(3.0);
    EXPECT_EQ(v.time(), 0.0);
}

TEST(AudioMixer, ZeroLengthClipEndsAtOnce) {
    AudioMixer mixer;
    AudioVoice v(monoClip(48000, {}));
    // Looping is the hard case: wrapping around a length of zero would never get anywhere, so the
    // voice has to end instead.
    v.setLoop(true);
    mixer.add(v);
    v.play();
    for (float s : mixFrames(mixer, 8)) EXPECT_EQ(s, 0.0f);
    EXPECT_FALSE(v.isPlaying());
}

TEST(AudioMixer, TimeIsThePositionInSecondsAndCanBeSet) {
    AudioMixer mixer(48000);
    AudioVoice v(monoClip(24000, std::vector<float>(24000, 0.1f)));
    mixer.add(v);
    v.play();
    mixFrames(mixer, 4800);  // 0.1 s of output = 0.1 s of clip
    // The voice has moved 2400 clip frames for 4800 output frames. Time is taken at the clip's own
    // rate, so both come to 0.1 s.
    EXPECT_NEAR(v.time(), 0.1, 1e-12);
    v.setTime(0.75);
    EXPECT_NEAR(v.time(), 0.75, 1e-12);
    EXPECT_TRUE(v.isPlaying());
    // Limited to frame 23999 and not 24000, so a seek lands on a real sample and never beyond the
    // last one.
    v.setTime(5.0);  // past the end: the last frame
    EXPECT_NEAR(v.time(), 23999.0 / 24000, 1e-12);
    v.setTime(-1.0);
    EXPECT_EQ(v.time(), 0.0);
}

TEST(AudioMixer, SeekingToATimeOnAFrameLandsExactlyOnIt) {
    AudioVoice v(monoClip(48000, std::vector<float>(48000, 0.1f)));
    for (int k = 1; k < 100; ++k) {
        v.setTime(k / 100.0);  // 0.07 * 48000 is 3360.0000000000005 in binary
        // The raw product would leave a tiny fraction and so blend two frames where one was meant.
        // Positions that close to a whole frame are snapped to it: 0.07 s gives exactly 3360.
        EXPECT_EQ(v.position(), 480.0 * k) << k;
    }
    v.setTime(0.5 + 0.25 / 48000);  // a real fraction stays
    EXPECT_DOUBLE_EQ(v.position(), 24000.25);
}

// One input is given to volume, pitch and master volume alike. The master volume shares the range
// of a voice's volume, so it has no expected value of its own.
struct ClampCase {
    float in;
    float volume;
    float pitch;
};

TEST(AudioMixer, VolumePitchAndMasterAreClampedToTheirRanges) {
    // Volumes stay within 0 to 1 and pitch within 0 to kMaxPitch. NaN compares false with
    // everything, so a plain range check may let it through; here it becomes volume 0, which is
    // silence, but pitch 1, which is normal speed.
    const ClampCase cases[] = {
        {-1.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f}, {2.0f, 1.0f, 2.0f}, {100.0f, 1.0f, AudioVoice::kMaxPitch},
        {NAN, 0.0f, 1.0f},   {INFINITY, 1.0f, AudioVoice::kMaxPitch},
    };
    for (const ClampCase& c : cases) {
        AudioVoice v;
        AudioMixer mixer;
        v.setVolume(c.in);
        v.setPitch(c.in);
        mixer.setMasterVolume(c.in);
        EXPECT_EQ(v.volume(), c.volume) << c.in;
        EXPECT_EQ(v.pitch(), c.pitch) << c.in;
        EXPECT_EQ(mixer.masterVolume(), c.volume) << c.in;
    }
}

TEST(AudioMixer, PitchZeroHoldsTheCurrentSample) {
    AudioMixer mixer;
    AudioVoice v(monoClip(48000, {0.1f, 0.2f, 0.3f, 0.4f}));
    mixer.add(v);
    v.play();
    // Two frames are consumed, so the voice stands on the third sample, 0.3. At pitch zero the
    // step is zero: it repeats that sample and never reaches the end.
    mixFrames(mixer, 2);
    v.setPitch(0.0f);
    auto out = mixFrames(mixer, 50);
    for (int i = 0; i < 50; ++i) EXPECT_FLOAT_EQ(out[2 * i], 0.3f);
    EXPECT_TRUE(v.isPlaying());
}

// Also while voices and buses fade and the music ducks under voices, which mixes in short slices.
TEST(AudioMixer, MixingAllocatesNothing) {
    AudioMixer mixer;
    mixer.setDuckVolume(0.3f);
    std::vector<std::unique_ptr<AudioVoice>> voices;
    // Room for all voices is set aside up front. This setup and the output buffer below allocate
    // before counting begins.
    mixer.reserve(16);
    for (int k = 0; k < 16; ++k) {
        // Each clip has 2400 samples, so at 48000 Hz a non-looping one ends inside the first mix
        // of 4096 frames. Mixed rates, pitches, loops and buses take the voices down different
        // paths.
        voices.push_back(std::make_unique<AudioVoice>(monoClip(k % 2 ? 22050 : 48000, test::sine(48000, 0.05, 300))));
        voices.back()->setLoop(k % 3 == 0);
        voices.back()->setPitch(k % 4 == 0 ? 1.5f : 1.0f);
        voices.back()->setBus(AudioBusKind(k % kAudioBusCount));
        mixer.add(*voices.back());
        voices.back()->play();
    }
    std::vector<float> out(2 * 4096);
    ::quarn::test::startCountingAllocations();
    for (int round = 0; round < 20; ++round) {
        mixer.mix(out.data(), 4096);
        // The control calls are inside the counted span too, so they may not allocate either. The
        // offsets make the four calls of a round touch four different voices.
        voices[round % 16]->play();
        voices[(round + 5) % 16]->pause();
        voices[(round + 9) % 16]->resume();
        // A mix of 4096 frames at 48000 Hz is about 0.085 s, longer than this fade and shorter
        // than the bus fade below.
        voices[(round + 3) % 16]->fadeTo(round % 2 ? 0.2f : 0.9f, 0.05);
        mixer.fadeBus(AudioBusKind(round % kAudioBusCount), round % 2 ? 0.5f : 1.0f, 0.1);
    }
    EXPECT_EQ(long(::quarn::test::stopCountingAllocations()), 0);
}

TEST(AudioMixer, BadArgumentsAreRefusedWithAMessage) {
    AudioMixer mixer;
    float out[4];
    EXPECT_THROW(mixer.mix(out, -1), std::invalid_argument);
    EXPECT_THROW(mixer.mix(nullptr, 2), std::invalid_argument);
    // A null buffer is accepted when no frames are asked for, since nothing is written.
    mixer.mix(nullptr, 0);
    EXPECT_THROW(AudioMixer(0), std::invalid_argument);
    EXPECT_THROW(AudioMixer(-48000), std::invalid_argument);
}

}  // namespace
}  // namespace quarn::rt
