// Buses, fades and ducking, measured on what the engine's audio service mixes: the null device keeps the output
// of every frame, and the level over time is read back from it sample by sample.
#include "runtime/audio/AudioBus.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioService.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/NullAudioDevice.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace quarn::rt {
namespace bus_test {

constexpr double kFrame = 1.0 / 60;
constexpr int kRate = AudioMixer::kDefaultSampleRate;
// A fade lands within one slice of the mix; levels are read within a little more than that.
constexpr double kSliceSeconds = double(AudioMixer::kRampFrames) / kRate;

std::unique_ptr<AudioClip> levelClip(float level, double seconds) {
    return std::make_unique<AudioClip>("level", 1, kRate,
                                       std::vector<float>(static_cast<std::size_t>(kRate * seconds), level));
}

class AudioBuses : public ::testing::Test {
protected:
    Engine engine;
    AudioService& audio = engine.service<AudioService>();
    AudioMixer& mixer = audio.mixer();
    NullAudioDevice& out = *audio.nullDevice();
    std::unique_ptr<AudioClip> music = levelClip(0.5f, 30);
    std::unique_ptr<AudioClip> silence = levelClip(0.0f, 30);

    void SetUp() override {
        SceneObject::create("ears")->addComponent<AudioListener>();
        out.startCapture(10.0);
    }
    AudioSource* source(AudioClip* clip, AudioBusKind bus, float volume = 1.0f) {
        auto* s = SceneObject::create("sound")->addComponent<AudioSource>();
        s->setPlayOnStart(false);
        s->setClip(clip);
        s->setBus(bus);
        s->setVolume(volume);
        s->setLoop(true);
        return s;
    }
    // Runs frames until `seconds` of output have been mixed since the capture began.
    void runUntil(double seconds) {
        while (static_cast<double>(out.capturedFrames()) / kRate + 1e-9 < seconds) engine.tick(kFrame);
    }
    // The left channel at `seconds` since the capture began.
    float levelAt(double seconds) const {
        std::vector<float> c = out.captured();
        auto frame = static_cast<std::size_t>(std::llround(seconds * kRate));
        return c.at(2 * frame);
    }
    // The first time from `fromSeconds` on at which the level is within 1e-6 of `level`.
    double timeLevelReached(float level, double fromSeconds = 0) const {
        std::vector<float> c = out.captured();
        for (auto f = static_cast<std::size_t>(fromSeconds * kRate); 2 * f < c.size(); ++f) {
            if (std::fabs(c[2 * f] - level) < 1e-6f) return static_cast<double>(f) / kRate;
        }
        return -1;
    }
};

TEST_F(AudioBuses, EachSourceIsScaledByItsBusAndTheListener) {
    struct Case {
        AudioBusKind bus;
        float busVolume;
    };
    const Case cases[] = {{AudioBusKind::Music, 0.8f}, {AudioBusKind::Effects, 0.3f}, {AudioBusKind::Voice, 0.55f}};
    for (const Case& c : cases) mixer.setBusVolume(c.bus, c.busVolume);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(audioBusName(c.bus)));
        AudioSource* s = source(music.get(), c.bus, 0.7f);
        s->play();
        engine.tick(kFrame);
        EXPECT_FLOAT_EQ(out.lastPeak(), 0.5f * 0.7f * c.busVolume);
        s->stop();
    }
    // A source plays on the effects bus unless told otherwise.
    EXPECT_EQ(SceneObject::create("plain")->addComponent<AudioSource>()->bus(), AudioBusKind::Effects);
}

// A fade reaches its target at the time asked, passing through the middle half way, on the bus and on a source
// alike, and holds it afterwards; reading the volume between frames follows the ramp.
TEST_F(AudioBuses, FadesReachTheirTargetAtTheTimeAsked) {
    for (bool onBus : {true, false}) {
        SCOPED_TRACE(onBus ? "bus" : "source");
        engine.tick(kFrame);
        out.startCapture(10.0);
        AudioSource* s = source(music.get(), AudioBusKind::Music);
        s->play();
        if (onBus) {
            audio.bus(AudioBusKind::Music).fadeTo(0.2f, 0.35);
        } else {
            s->fadeTo(0.2f, 0.35);
        }
        runUntil(0.175);
        const float now = onBus ? audio.bus(AudioBusKind::Music).volume() : s->volume();
        EXPECT_NEAR(now, 0.6f, 0.02f);
        runUntil(1.0);
        EXPECT_NEAR(levelAt(0.175), 0.5f * 0.6f, 0.5f * 0.8f * kSliceSeconds / 0.35 + 1e-6);
        EXPECT_NEAR(timeLevelReached(0.5f * 0.2f), 0.35, kSliceSeconds);
        EXPECT_FLOAT_EQ(levelAt(0.9), 0.1f);
        EXPECT_FLOAT_EQ(onBus ? audio.bus(AudioBusKind::Music).volume() : s->volume(), 0.2f);
        engine.destroyNow(s->sceneObject());
        mixer.setBusVolume(AudioBusKind::Music, 1.0f);
    }
}

TEST_F(AudioBuses, ANewFadeTakesOverFromWhereTheOldOneStands) {
    AudioSource* s = source(music.get(), AudioBusKind::Effects);
    s->play();
    AudioBus& bus = audio.bus(AudioBusKind::Effects);
    bus.fadeTo(0.0f, 1.0);
    runUntil(0.5);
    bus.fadeTo(1.0f, 0.25);
    runUntil(1.5);
    // No jump where the second fade took over: the level there is the first fade's half way point.
    const double handover = 0.5;
    EXPECT_NEAR(levelAt(handover - 0.01), 0.5f * 0.51f, 0.01f);
    EXPECT_NEAR(levelAt(handover + 0.01), 0.5f * (0.5f + 0.5f * 0.01f / 0.25f), 0.01f);
    // The second fade runs from there to full in its own 0.25 s; the first one's end (1 s, silence) never comes.
    const double full = timeLevelReached(0.5f, handover);
    EXPECT_NEAR(full, handover + 0.25, kSliceSeconds + kFrame);
    EXPECT_FLOAT_EQ(levelAt(1.2), 0.5f);
    // Setting the volume cancels a fade at once.
    bus.fadeTo(0.0f, 5.0);
    bus.setVolume(0.4f);
    engine.tick(kFrame);
    EXPECT_FLOAT_EQ(out.lastPeak(), 0.2f);
}

TEST_F(AudioBuses, FadesRunOnRealTimeWhileGameTimeIsPaused) {
    AudioSource* s = source(music.get(), AudioBusKind::Effects);
    s->play();
    engine.clocks().setTimeScale(0.0);
    s->fadeTo(0.0f, 0.5);
    runUntil(0.6);
    EXPECT_NEAR(timeLevelReached(0.0f), 0.5, kSliceSeconds);
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
}

// Ducking measured on the music: it drops to the duck volume over the attack time once a voice starts, holds
// while the voice plays, and comes back over the release time after it ends.
TEST_F(AudioBuses, MusicDucksUnderAVoiceWithItsAttackAndReleaseTimes) {
    mixer.setDuckVolume(0.25f);
    mixer.setDuckAttack(0.2);
    mixer.setDuckRelease(0.4);
    source(music.get(), AudioBusKind::Music)->play();
    AudioSource* voice = source(silence.get(), AudioBusKind::Voice);
    voice->setLoop(false);
    auto line = levelClip(0.0f, 0.6);
    voice->setClip(line.get());
    runUntil(0.1);
    voice->play();
    const double start = static_cast<double>(out.capturedFrames()) / kRate;
    runUntil(start + 1.5);

    EXPECT_FLOAT_EQ(levelAt(start - 0.01), 0.5f);
    // Half way through the attack, half way down.
    EXPECT_NEAR(levelAt(start + 0.1), 0.5f * (1.0f - 0.75f * 0.5f), 0.01f);
    EXPECT_NEAR(timeLevelReached(0.125f, start) - start, 0.2, 2 * kSliceSeconds);
    EXPECT_FLOAT_EQ(levelAt(start + 0.55), 0.125f);
    // The voice ends at 0.6 s; the release brings the music back by 1.0 s.
    EXPECT_NEAR(levelAt(start + 0.8), 0.5f * (0.25f + 0.75f * 0.5f), 0.01f);
    EXPECT_NEAR(timeLevelReached(0.5f, start + 0.6) - start, 1.0, 2 * kSliceSeconds);
    EXPECT_FLOAT_EQ(levelAt(start + 1.2), 0.5f);
}

TEST_F(AudioBuses, OverlappingVoicesKeepTheMusicDuckedUntilTheLastEnds) {
    mixer.setDuckVolume(0.5f);
    mixer.setDuckAttack(0.05);
    mixer.setDuckRelease(0.1);
    source(music.get(), AudioBusKind::Music)->play();
    auto first = levelClip(0.0f, 0.5);
    auto second = levelClip(0.0f, 0.6);
    AudioSource* a = source(first.get(), AudioBusKind::Voice);
    AudioSource* b = source(second.get(), AudioBusKind::Voice);
    a->setLoop(false);
    b->setLoop(false);
    a->play();
    runUntil(0.3);
    b->play();  // the second voice starts before the first ends at 0.5 s and ends at 0.9 s
    runUntil(1.5);
    for (double t : {0.1, 0.45, 0.55, 0.7, 0.85}) EXPECT_FLOAT_EQ(levelAt(t), 0.25f) << "at " << t << " s";
    EXPECT_NEAR(timeLevelReached(0.5f, 0.3), 1.0, kFrame + 2 * kSliceSeconds);
    EXPECT_FLOAT_EQ(levelAt(1.2), 0.5f);
}

TEST_F(AudioBuses, BadVolumesAndTimesAreRefusedAndChangeNothing) {
    AudioBus& bus = audio.bus(AudioBusKind::Music);
    AudioSource* s = source(music.get(), AudioBusKind::Music, 0.5f);
    bus.setVolume(0.6f);
    const float nan = std::nanf("");
    const float volumes[] = {-0.01f, 1.01f, nan, INFINITY};
    for (float v : volumes) {
        EXPECT_THROW(bus.setVolume(v), std::invalid_argument) << v;
        EXPECT_THROW(bus.fadeTo(v, 1.0), std::invalid_argument) << v;
        EXPECT_THROW(s->fadeTo(v, 1.0), std::invalid_argument) << v;
        EXPECT_THROW(mixer.setDuckVolume(v), std::invalid_argument) << v;
    }
    const double times[] = {-1.0, double(nan), INFINITY, 1e9};
    for (double t : times) {
        EXPECT_THROW(bus.fadeTo(0.5f, t), std::invalid_argument) << t;
        EXPECT_THROW(s->fadeTo(0.5f, t), std::invalid_argument) << t;
        EXPECT_THROW(mixer.setDuckAttack(t), std::invalid_argument) << t;
        EXPECT_THROW(mixer.setDuckRelease(t), std::invalid_argument) << t;
    }
    EXPECT_FLOAT_EQ(bus.volume(), 0.6f);
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_FLOAT_EQ(mixer.duckVolume(), 1.0f);
    EXPECT_DOUBLE_EQ(mixer.duckAttack(), 0.1);
}

// Off the mix a source has no clock to glide on: a fade on a disabled source, or one under way when it is
// disabled, lands at once.
TEST_F(AudioBuses, AFadeOnASourceOutOfTheMixLandsAtOnce) {
    AudioSource* s = source(music.get(), AudioBusKind::Effects);
    s->setEnabled(false);
    s->fadeTo(0.3f, 2.0);
    EXPECT_FLOAT_EQ(s->volume(), 0.3f);
    s->setEnabled(true);
    s->fadeTo(0.9f, 2.0);
    EXPECT_FLOAT_EQ(s->volume(), 0.3f);
    s->setEnabled(false);
    EXPECT_FLOAT_EQ(s->volume(), 0.9f);
}

}  // namespace bus_test
}  // namespace quarn::rt
