/*
 * Runs audio sources and listeners through whole engine frames and reads the result from the null
 * device's last peak. The fixture owns an engine and borrows its audio service and the null device
 * that service starts with; a test builds scene objects, ticks, then compares peaks, clip times
 * and voice counts. Clips hold one constant level, so a peak tells which sources were heard and
 * how loud. Clips belong to the test body and sources get a plain pointer, so a clip has to live
 * as long as its test wants it replayed. The last tests swap the output device, after which the
 * fixture's peak helper no longer applies.
 */
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioService.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/NullAudioDevice.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"
#include "runtime/core/SceneObject.h"
#include "tests/runtime/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace quarn::rt {
namespace {

// At 48000 Hz one tick is 800 output frames, so 30 ticks give the 24000 frames expected of the
// recorded WAV.
constexpr double kFrame = 1.0 / 60;

// A steady level is easy to read back exactly: the mix of one source is level × volume × listener volume.
std::unique_ptr<AudioClip> levelClip(float level, double seconds, const char* name = "level") {
    // One channel at 48000 Hz: 2 seconds is 96000 equal samples and 0.05 seconds is 2400, so a
    // tick anywhere inside the clip has the same peak.
    return std::make_unique<AudioClip>(name, 1, 48000,
                                       std::vector<float>(static_cast<std::size_t>(48000 * seconds), level));
}

class AudioComponents : public ::testing::Test {
protected:
    // Must stay the first member, because the two references below are initialised from it in
    // declaration order. It also outlives the clips, which are locals of the test body, so sources
    // are torn down after their clips are gone.
    Engine engine;
    AudioService& audio = engine.service<AudioService>();
    // Relies on the service starting with a null device, since nullDevice() returns null while
    // another kind is in use. The reference stays bound to this first device and must not be read
    // once it has been replaced.
    NullAudioDevice& out = *audio.nullDevice();

    // Play-on-start is set explicitly because a source left at its default starts by itself when
    // first enabled, which would disturb tests that call play() themselves.
    AudioSource* sourceOn(const char* name, AudioClip* clip, bool playOnStart = false) {
        SceneObject* o = SceneObject::create(name);
        auto* s = o->addComponent<AudioSource>();
        s->setPlayOnStart(playOnStart);
        s->setClip(clip);
        return s;
    }
    AudioListener* listener(const char* name = "ears") {
        return SceneObject::create(name)->addComponent<AudioListener>();
    }
    // Each call also moves the playing sounds on by 1/60 s, so an extra call changes the times
    // that later checks expect.
    float framePeak() {
        engine.tick(kFrame);
        return out.lastPeak();
    }
};

TEST_F(AudioComponents, PlayOnStartPlaysWhenFirstEnabledAndTheListenerHearsIt) {
    listener();
    auto clip = levelClip(0.5f, 2);
    SceneObject* o = SceneObject::create("music");
    // Deactivated before the source is added, so clip and volume are in place before the first
    // enable, which comes with setActive(true). The expected peak is then 0.5 × 0.5 = 0.25.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->setClip(clip.get());
    s->setVolume(0.5f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(framePeak(), 0.25f);
    EXPECT_NEAR(s->time(), kFrame, 1e-4);

    // Only the first enable starts it: a source stopped, disabled and enabled again stays quiet.
    s->setEnabled(false);
    s->setEnabled(true);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
}

TEST_F(AudioComponents, WithoutAListenerNothingIsHeardButSourcesRunOn) {
    auto clip = levelClip(0.5f, 2);
    AudioSource* s = sourceOn("sfx", clip.get());
    s->play();
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    // The position moves a full tick although nothing was audible, so a listener added later joins
    // the sound part-way through instead of at its start.
    EXPECT_NEAR(s->time(), kFrame, 1e-4);
    AudioListener* ears = listener();
    EXPECT_FLOAT_EQ(framePeak(), 0.5f);
    // Losing the listener silences the output but does not stop the source, which still reports
    // playing afterwards.
    engine.destroyNow(ears->sceneObject());
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioComponents, TheListenersVolumeIsTheMasterVolume) {
    AudioListener* ears = listener();
    auto clip = levelClip(0.8f, 2);
    AudioSource* s = sourceOn("sfx", clip.get());
    s->play();
    ears->setVolume(0.25f);
    // 0.8 × 0.25 = 0.2. With the volume clamped to 1 the next peak is 0.8, where an unclamped 2.0
    // would give 1.6.
    EXPECT_FLOAT_EQ(framePeak(), 0.2f);
    ears->setVolume(2.0f);  // clamped
    EXPECT_FLOAT_EQ(framePeak(), 0.8f);
}

TEST_F(AudioComponents, TwoEnabledListenersWarnOnceAndTheFirstIsHeard) {
    LogCapture log;
    AudioListener* first = listener("first");
    AudioListener* second = listener("second");
    // The low volume makes the two listeners distinguishable: the clip peaks at 0.5 through the
    // first and would peak at 0.05 through the second.
    second->setVolume(0.1f);
    auto clip = levelClip(0.5f, 2);
    sourceOn("sfx", clip.get())->play();
    EXPECT_FLOAT_EQ(framePeak(), 0.5f);
    framePeak();
    framePeak();
    // Three frames ran with both listeners enabled, so the warning belongs to the change into that
    // state and is not repeated per frame.
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("audio listeners"));
    EXPECT_EQ(audio.activeListener(), first);

    // Back to one listener: no more warnings; a second one later warns again.
    second->setEnabled(false);
    framePeak();
    EXPECT_EQ(audio.activeListener(), first);
    second->setEnabled(true);
    framePeak();
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}

TEST_F(AudioComponents, PauseResumeStopAndTimeFollowRealTimeEvenWhenGameTimeIsPaused) {
    listener();
    auto clip = levelClip(0.5f, 2);
    AudioSource* s = sourceOn("sfx", clip.get());
    s->play();
    engine.clocks().setTimeScale(0);  // a paused game still plays its sounds
    // Six ticks of 1/60 s are 0.1 s. With the time scale at zero this holds only if sound follows
    // the tick length itself and not the scaled game time.
    for (int i = 0; i < 6; ++i) engine.tick(kFrame);
    EXPECT_NEAR(s->time(), 0.1, 1e-4);
    s->pause();
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    EXPECT_NEAR(s->time(), 0.1, 1e-4);
    s->resume();
    EXPECT_FLOAT_EQ(framePeak(), 0.5f);
    EXPECT_NEAR(s->time(), 0.1 + kFrame, 1e-4);
    s->stop();
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    // Stopping rewinds to exactly zero, unlike pausing, which kept the position at 0.1 s above.
    EXPECT_EQ(s->time(), 0.0);
    s->resume();  // resume only continues a paused sound
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioComponents, ANonLoopingSoundEndsAndALoopingOneGoesOn) {
    listener();
    // The clip lasts three ticks. Six ticks are twice its length, so one source has ended and the
    // other has wrapped around.
    auto clip = levelClip(0.5f, 0.05);
    AudioSource* once = sourceOn("once", clip.get());
    AudioSource* looping = sourceOn("loop", clip.get());
    looping->setLoop(true);
    once->play();
    looping->play();
    for (int i = 0; i < 6; ++i) engine.tick(kFrame);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_FLOAT_EQ(framePeak(), 0.5f);  // only the looping one
}

TEST_F(AudioComponents, DisablingStopsTheSoundAndDestroyingRemovesTheVoice) {
    listener();
    auto clip = levelClip(0.5f, 2);
    AudioSource* a = sourceOn("a", clip.get());
    AudioSource* b = sourceOn("b", clip.get());
    a->play();
    b->play();
    // Two sources at 0.5 add up to 1.0, so the peak falls by 0.5 for each one that goes away.
    EXPECT_FLOAT_EQ(framePeak(), 1.0f);
    EXPECT_EQ(audio.mixer().voiceCount(), 2u);
    a->sceneObject()->setActive(false);
    EXPECT_FALSE(a->isPlaying());
    // Deactivating takes the voice out of the mixer at once, before another tick; it is not merely
    // left there silent.
    EXPECT_EQ(audio.mixer().voiceCount(), 1u);
    EXPECT_FLOAT_EQ(framePeak(), 0.5f);
    // The voice count is read only after a tick, so the test does not depend on the object going
    // away inside destroy() itself.
    engine.destroy(b->sceneObject());
    engine.tick(kFrame);
    EXPECT_EQ(audio.mixer().voiceCount(), 0u);
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
}

TEST_F(AudioComponents, ADisabledSourceCannotPlayAndSaysSo) {
    LogCapture log;
    listener();
    auto clip = levelClip(0.5f, 2);
    AudioSource* s = sourceOn("sfx", clip.get());
    s->setEnabled(false);
    // The request is refused with a log message and the source stays stopped.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.contains("cannot play"));
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
}

TEST_F(AudioComponents, RemovingTheClipEndsTheSoundAndTheSameClipKeepsItPlaying) {
    listener();
    auto clip = levelClip(0.5f, 2);
    AudioSource* s = sourceOn("sfx", clip.get());
    s->play();
    // Setting the clip a source already has must not interrupt it; changing to null, as below,
    // stops it.
    s->setClip(clip.get());
    EXPECT_TRUE(s->isPlaying());
    s->setClip(nullptr);
    EXPECT_EQ(s->clip(), nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    s->play();  // nothing to play
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioComponents, ADestroyedClipReadsAsNoneAndIsNotPlayedAgain) {
    listener();
    auto clip = levelClip(0.5f, 2);
    AudioSource* s = sourceOn("sfx", clip.get());
    s->play();
    // The source does not own the clip, yet clip() reads as null afterwards and not as a dangling
    // pointer.
    clip.reset();
    EXPECT_EQ(s->clip(), nullptr);
    EXPECT_FLOAT_EQ(framePeak(), 0.5f);  // what was playing finishes from the samples it holds
    // play() begins from the clip and not from the samples still held, so with the clip gone it
    // ends the current sound instead of restarting it.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
}

TEST_F(AudioComponents, CopiesOfATemplateKeepTheSettingsAndStartSilent) {
    listener();
    auto clip = levelClip(0.5f, 2);
    AudioSource* s = sourceOn("template", clip.get());
    s->setVolume(0.4f);
    s->setLoop(true);
    s->play();
    SceneObject* copy = SceneObject::copy(*s->sceneObject());
    auto* c = copy->getComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip(), clip.get());
    EXPECT_FLOAT_EQ(c->volume(), 0.4f);
    EXPECT_TRUE(c->loop());
    EXPECT_FALSE(c->isPlaying());
    c->play();
    // The template is still playing, so this is two sources at 0.5 × 0.4 = 0.2 each, not the
    // volume setting read back.
    EXPECT_FLOAT_EQ(framePeak(), 0.4f);
}

TEST_F(AudioComponents, ResourcesLoadClipsFromWavAndOggByPath) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("sound"));
    test::FmtFields fmt;
    fmt.rate = 8000;
    // 800 mono samples at 8000 Hz make the 0.1 s length checked below.
    test::writeFile(dir.file("sound/beep.wav"), test::wav(fmt, test::pcm16(std::vector<std::int16_t>(800, 8192))));
    std::filesystem::copy_file(std::string(QUARN_AUDIO_TEST_DATA) + "/sine_440_mono_22050.ogg",
                               dir.file("sound/tone.ogg"));
    engine.resources().setRoot(dir.file(""));

    // The path is relative to the root set above and has no extension: it finds the .wav here and
    // the .ogg for the tone. The clip's name drops both folder and extension.
    auto* beep = engine.resources().load<AudioClip>("sound/beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->name(), "beep");
    EXPECT_DOUBLE_EQ(beep->length(), 0.1);
    EXPECT_EQ(engine.resources().load<AudioClip>("sound/beep"), beep);  // cached
    ASSERT_NE(engine.resources().load<AudioClip>("sound/beep.wav"), nullptr);
    auto* tone = engine.resources().load<AudioClip>("sound/tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->sampleRate(), 22050);
}

TEST_F(AudioComponents, MissingOrCorruptClipResourcesAreEmptyWithAReason) {
    test::TempDir dir;
    // The data starts like a RIFF file but breaks off inside the four-byte size field, so the file
    // is found and then fails to parse.
    test::writeFile(dir.file("broken.wav"), test::Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
    engine.resources().setRoot(dir.file(""));
    LogCapture log;
    EXPECT_EQ(engine.resources().load<AudioClip>("nothing_here"), nullptr);
    EXPECT_EQ(engine.resources().load<AudioClip>("broken"), nullptr);
    EXPECT_TRUE(log.contains("broken"));
}

TEST_F(AudioComponents, WavOutputRecordsWhatWasHeard) {
    test::TempDir dir;
    const std::string path = dir.file("run.wav");
    audio.openWavOutput(path);
    // The null device is no longer the output from here on, so this test ticks the engine directly
    // instead of calling framePeak().
    EXPECT_EQ(audio.nullDevice(), nullptr);
    listener();
    auto clip = levelClip(0.5f, 2);
    sourceOn("sfx", clip.get())->play();
    for (int i = 0; i < 30; ++i) engine.tick(kFrame);
    audio.useNullDevice();  // closes the file
    auto back = AudioClip::load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frameCount(), 24000);
    // Samples are interleaved, so index 1000 is the left side of frame 500. The tolerance is wider
    // than one 16-bit step, about 0.00003.
    EXPECT_NEAR(back->samples()[1000], 0.5f, 1e-4);
}

TEST_F(AudioComponents, WavOutputThatCannotBeCreatedKeepsTheOldDevice) {
    // The failure has to surface before the current device is let go, otherwise the service would
    // be left without an output.
    EXPECT_THROW(audio.openWavOutput("/nonexistent/dir/out.wav"), std::runtime_error);
    EXPECT_EQ(audio.nullDevice(), &out);
}

TEST_F(AudioComponents, AnotherDeviceMustBeBuiltOnTheServicesMixer) {
    AudioMixer other;
    // A device takes its sound from the mixer it was built on, so one built on another mixer would
    // not play the voices of this service's sources.
    EXPECT_THROW(audio.setDevice(std::make_unique<NullAudioDevice>(other)), std::invalid_argument);
    EXPECT_THROW(audio.setDevice(nullptr), std::invalid_argument);
    audio.setDevice(std::make_unique<NullAudioDevice>(audio.mixer()));
    ASSERT_NE(audio.nullDevice(), nullptr);
    EXPECT_NE(audio.nullDevice(), &out);
}

}  // namespace
}  // namespace quarn::rt
