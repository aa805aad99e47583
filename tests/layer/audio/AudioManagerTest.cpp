/*
 * Plays generated clips through AudioManager in a live engine and checks the outcome from two
 * sides: the peak of the mixed frame, and the child objects the manager keeps under its shared
 * holder. A play call takes an idle child of the right kind or makes a new one, and the child
 * turns idle again when its source loses its clip. Time moves only through engine ticks, so a
 * sound is heard, a child goes idle and a deferred destruction completes after a tick and not at
 * the call. Tests that need several engines in turn build their own instead of using the fixture.
 */
#include "layer/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioService.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/NullAudioDevice.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"

namespace quarn {
namespace {

// At 60 frames a second, 0.1 s is 6 ticks. The clip lengths and waits below are chosen with that
// step in mind.
constexpr double kFrame = 1.0 / 60;
constexpr float kNear = 1e-5f;

// Every test reads the sound the mixer produced through the null device. Clips hold one steady level, so a
// frame's peak is the sum of level × volume over what is audible, and distinct levels tell the sounds apart.
class AudioManagerTest : public ::testing::Test {
protected:
    // Declared first because the two references below are initialised from it.
    rt::Engine engine;
    rt::AudioService& audio = engine.service<rt::AudioService>();
    rt::NullAudioDevice& out = *audio.nullDevice();
    // Owns the clips for the whole test, since the manager and its sources are handed raw
    // pointers.
    std::vector<std::unique_ptr<rt::AudioClip>> clips;

    // Rounding rather than truncating keeps a product that lands just under a whole number from
    // losing a frame; 0.05 s gives 2400 frames. The returned pointer stays valid as the vector
    // grows, because the clip itself lives on the heap.
    rt::AudioClip* clip(double seconds, float level = 1.0f) {
        auto frames = static_cast<std::size_t>(std::llround(48000 * seconds));
        clips.push_back(std::make_unique<rt::AudioClip>("clip" + std::to_string(clips.size()), 1, 48000,
                                                        std::vector<float>(frames, level)));
        return clips.back().get();
    }
    // Puts the manager on an object of its own in the current scene, so a scene load takes the
    // manager away while the holder stays.
    AudioManager* addManager(const char* objectName = "Main") {
        return rt::SceneObject::create(objectName)->addComponent<AudioManager>();
    }
    // Reading the peak costs one frame: two calls in a row move the engine by 2/60 s, which counts
    // towards clip lengths and completes pending destructions.
    float framePeak() {
        engine.tick(kFrame);
        return out.lastPeak();
    }
    // The small margin stops accumulated rounding from adding a tick, so runFor(0.1) makes 6 ticks
    // and not 7.
    void runFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.tick(kFrame);
    }
    // Returns the holder's children with the given name in child order, so index 0 is the oldest.
    // A child already marked for destruction is still listed until the next tick, and an absent
    // holder gives an empty list.
    static std::vector<rt::SceneObject*> soundObjects(AudioManager& m, const char* kind) {
        std::vector<rt::SceneObject*> found;
        rt::SceneObject* holder = m.audioManagerObject();
        for (int i = 0; holder && i < holder->childCount(); ++i) {
            if (holder->child(i)->name() == kind) found.push_back(holder->child(i));
        }
        return found;
    }
    static rt::AudioSource* sourceOf(rt::SceneObject* o) { return o->getComponent<rt::AudioSource>(); }
};

TEST_F(AudioManagerTest, CreationMakesOneHolderWithTheListenerThatSurvivesSceneLoads) {
    AudioManager* m = addManager();
    rt::SceneObject* holder = m->audioManagerObject();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "AudioManager");
    EXPECT_NE(holder->getComponent<rt::AudioListener>(), nullptr);
    EXPECT_TRUE(holder->survivesSceneLoads());
    EXPECT_EQ(holder->childCount(), 0);

    // The music source sits on the manager's own object and not under the holder, which is why the
    // holder has no children yet and why music is separate for each manager.
    rt::AudioSource* music = m->music();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->sceneObject(), m->sceneObject());
    EXPECT_FALSE(music->playOnStart());
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    EXPECT_FALSE(music->isPlaying());

    // A 5 s clip is far from finished when the scene changes, so silence afterwards could only
    // mean that the effect was cut off. Level 0.4 at the default scale 0.5 gives the expected 0.2.
    m->playEffect(clip(5, 0.4f), "boom", false);
    engine.loadEmptyScene("Next");
    EXPECT_FALSE(m->alive());  // the manager's own object went with its scene
    EXPECT_TRUE(holder->alive());
    EXPECT_NEAR(framePeak(), 0.2f, kNear);  // the effect plays on under the surviving holder

    // The second manager adopts the surviving holder instead of making another.
    AudioManager* again = addManager("NextMain");
    EXPECT_EQ(again->audioManagerObject(), holder);
}

TEST_F(AudioManagerTest, TwoEffectsInOneFrameUseTwoObjectsAndALaterOneReusesTheFirst) {
    AudioManager* m = addManager();
    rt::AudioClip* shortClip = clip(0.1, 0.2f);
    rt::AudioClip* longClip = clip(1.0, 0.4f);
    // Both calls come before any tick, so the first object is already busy when the second call
    // looks for an idle one.
    m->playEffect(shortClip, "a", false);
    m->playEffect(longClip, "b", false);
    auto se = soundObjects(*m, "se");
    ASSERT_EQ(se.size(), 2u);
    EXPECT_EQ(sourceOf(se[0])->clip(), shortClip);
    EXPECT_EQ(sourceOf(se[1])->clip(), longClip);
    // The levels 0.2 and 0.4 are halved by the default effect scale of 0.5.
    EXPECT_NEAR(framePeak(), 0.1f + 0.2f, kNear);

    // With the tick from framePeak this makes 7 ticks, about 0.117 s, which is past the 0.1 s clip
    // but well inside the 1 s one.
    runFor(0.1);
    EXPECT_EQ(sourceOf(se[0])->clip(), nullptr);  // idle once its clip's length has passed
    EXPECT_NEAR(framePeak(), 0.2f, kNear);

    rt::AudioClip* third = clip(1.0, 0.8f);
    m->playEffect(third, "c", false);
    auto after = soundObjects(*m, "se");
    ASSERT_EQ(after.size(), 2u);
    // The object count stays at two and the freed first object carries the third clip, now at 0.8
    // × 0.5 = 0.4.
    EXPECT_EQ(after[0], se[0]);
    EXPECT_EQ(sourceOf(se[0])->clip(), third);
    EXPECT_NEAR(framePeak(), 0.4f + 0.2f, kNear);
}

TEST_F(AudioManagerTest, AVoiceAndAnEffectNeverShareAnObject) {
    AudioManager* m = addManager();
    m->playEffect(clip(0.05), "se", false);
    // Six ticks outlast the 0.05 s clip, which needs three.
    runFor(0.1);  // one idle "se" object
    m->playVoice(clip(0.05), "cv", false);
    auto se = soundObjects(*m, "se");
    auto cv = soundObjects(*m, "cv");
    ASSERT_EQ(se.size(), 1u);
    ASSERT_EQ(cv.size(), 1u);
    EXPECT_EQ(sourceOf(se[0])->clip(), nullptr);  // the idle effect object was not taken
    runFor(0.1);  // now one idle of each kind

    m->playEffect(clip(1, 0.2f), "se2", false);
    m->playVoice(clip(1, 0.4f), "cv2", false);
    // Comparing whole lists shows that both plays reused the object of their own kind and that
    // none was added.
    EXPECT_EQ(soundObjects(*m, "se"), se);
    EXPECT_EQ(soundObjects(*m, "cv"), cv);
    EXPECT_NE(sourceOf(se[0])->clip(), nullptr);
    EXPECT_NE(sourceOf(cv[0])->clip(), nullptr);
    EXPECT_NEAR(framePeak(), 0.1f + 0.2f, kNear);
}

// The volume scale of effects and of voices: stored for what starts next, never applied to what plays.
struct ScaleCase {
    // Serves twice: as the object name to look up under the holder and as the suffix of the
    // generated test name.
    const char* name;
    void (AudioManager::*setScale)(float);
    void (AudioManager::*play)(rt::AudioClip*, const std::string&, bool);
    // Lets GoogleTest print the short name in failure output instead of the raw bytes of the
    // struct.
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class VolumeScaleTest : public AudioManagerTest, public ::testing::WithParamInterface<ScaleCase> {};

// Runs once for effects and once for voices. The clips have level 1, so the peak equals the sum of
// the volumes in use.
TEST_P(VolumeScaleTest, APlayingSoundKeepsItsVolumeAndTheNextPlaysAtTheNewScale) {
    const ScaleCase& c = GetParam();
    AudioManager* m = addManager();
    (m->*c.play)(clip(2), "first", false);
    EXPECT_NEAR(framePeak(), 0.5f, kNear);
    (m->*c.setScale)(0.2f);
    EXPECT_NEAR(framePeak(), 0.5f, kNear);
    (m->*c.play)(clip(2), "second", false);
    // The first sound still contributes 0.5 and the second starts at 0.2. Rescaling the playing
    // one would give 0.4 instead of 0.7.
    EXPECT_NEAR(framePeak(), 0.5f + 0.2f, kNear);
    auto objects = soundObjects(*m, c.name);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_FLOAT_EQ(sourceOf(objects[0])->volume(), 0.5f);
    EXPECT_FLOAT_EQ(sourceOf(objects[1])->volume(), 0.2f);
}

// Each case pairs a scale setter with its matching play method; the last argument turns the case
// name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Kinds, VolumeScaleTest,
                         ::testing::Values(ScaleCase{"se", &AudioManager::setEffectVolumeScale, &AudioManager::playEffect},
                                           ScaleCase{"cv", &AudioManager::setVoiceVolumeScale, &AudioManager::playVoice}),
                         [](const auto& info) { return std::string(info.param.name); });

// Music differs from effects and voices here: setting its scale also writes the volume of the
// source that is playing.
TEST_F(AudioManagerTest, MusicVolumeScaleChangesThePlayingMusicAtOnce) {
    AudioManager* m = addManager();
    m->playBgm(clip(0.5));
    EXPECT_NEAR(framePeak(), 0.5f, kNear);
    m->setBgmVolumeScale(0.2f);
    EXPECT_NEAR(framePeak(), 0.2f, kNear);
    EXPECT_FLOAT_EQ(m->music()->volume(), 0.2f);
    // The music loops by default; the next track starts at the stored scale.
    runFor(1.0);
    // More than 60 ticks have passed on a 0.5 s clip, so the music is past its second repeat and
    // has kept the scale.
    EXPECT_NEAR(framePeak(), 0.2f, kNear);
    m->playBgm(clip(0.5, 0.5f));
    // The new track has level 0.5, so the stored scale of 0.2 gives 0.1. A scale reset to the
    // default would give 0.25.
    EXPECT_NEAR(framePeak(), 0.1f, kNear);
}

TEST_F(AudioManagerTest, MusicPausesResumesStopsAndCanPlayOnce) {
    AudioManager* m = addManager();
    m->playBgm(clip(0.5));
    runFor(0.1);
    m->pauseBgm();
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    // Read after a tick spent paused, so the check after resuming also shows that the position did
    // not move during the pause.
    const double pausedAt = m->music()->time();
    m->resumeBgm();
    EXPECT_NEAR(framePeak(), 0.5f, kNear);
    // One tick passed since the resume, so the position is one frame further on and playback did
    // not restart from zero.
    EXPECT_NEAR(m->music()->time(), pausedAt + kFrame, 1e-4);
    m->stopBgm();
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    m->setBgmLoop(false);
    m->playBgm(m->music()->clip());
    // Longer than the 0.5 s clip, so with looping off the track has ended by itself.
    runFor(0.6);
    EXPECT_FALSE(m->music()->isPlaying());
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
}

TEST_F(AudioManagerTest, VoiceLengthIsZeroFirstThenTheLatestVoicesClipEvenAfterItWasDestroyed) {
    AudioManager* m = addManager();
    EXPECT_EQ(m->voiceLength(), 0.0f);
    // A 3 s effect must not change the length, which follows voices alone.
    m->playEffect(clip(3), "se", false);
    EXPECT_EQ(m->voiceLength(), 0.0f);
    m->playVoice(clip(0.25), "a", false);
    EXPECT_FLOAT_EQ(m->voiceLength(), 0.25f);
    m->playVoice(clip(0.75), "b", false);
    EXPECT_FLOAT_EQ(m->voiceLength(), 0.75f);
    // Removes the voice objects while the fixture still owns their clips. The length is kept apart
    // from the objects, so it stays at the last voice's 0.75 s.
    m->destroyVoices();
    // The destroyed objects leave the holder in this tick, so the list has to be read after it.
    engine.tick(kFrame);
    EXPECT_TRUE(soundObjects(*m, "cv").empty());
    EXPECT_FLOAT_EQ(m->voiceLength(), 0.75f);
}

// The registrations are maps from path to source. Clearing them drops the lookup entries but
// leaves the sources alone.
TEST_F(AudioManagerTest, StopSEAndStopCVOnlyForgetTheRegistrationsAndTheSoundsGoOn) {
    AudioManager* m = addManager();
    m->playEffect(clip(2, 0.2f), "hit", false);
    m->playVoice(clip(2, 0.4f), "line", false);
    ASSERT_EQ(m->registeredEffects().count("hit"), 1u);
    ASSERT_EQ(m->registeredVoices().count("line"), 1u);
    EXPECT_NEAR(framePeak(), 0.1f + 0.2f, kNear);
    m->stopEffects();
    m->stopVoices();
    EXPECT_TRUE(m->registeredEffects().empty());
    EXPECT_TRUE(m->registeredVoices().empty());
    EXPECT_NEAR(framePeak(), 0.1f + 0.2f, kNear);
    // Half a second is well within the 2 s clips, so the unchanged peak means that both sounds are
    // still running.
    runFor(0.5);
    EXPECT_NEAR(framePeak(), 0.1f + 0.2f, kNear);
}

TEST_F(AudioManagerTest, ALaterPlayWithTheSamePathReplacesTheRegistration) {
    AudioManager* m = addManager();
    m->playEffect(clip(2), "ui/click", false);
    m->playEffect(clip(2), "ui/click", false);
    auto se = soundObjects(*m, "se");
    ASSERT_EQ(se.size(), 2u);
    ASSERT_EQ(m->registeredEffects().size(), 1u);
    // The second play in the same frame needed a second object. The single entry for the path now
    // points to that one, while the first sound is no longer reachable by path.
    EXPECT_EQ(m->registeredEffects().at("ui/click").get(), sourceOf(se[1]));
}

TEST_F(AudioManagerTest, StopAllSilencesEverythingAndTheNextEffectGetsANewObject) {
    AudioManager* m = addManager();
    m->playEffect(clip(0.05), "idle", false);
    m->playEffect(clip(0.05), "idle", false);
    runFor(0.1);  // two idle "se" objects; the next effect takes the first, the second stays idle
    m->playBgm(clip(2, 0.2f));
    m->playEffect(clip(2, 0.4f), "se", false);
    m->playVoice(clip(2, 0.8f), "cv", false);
    EXPECT_NEAR(framePeak(), 0.1f + 0.2f + 0.4f, kNear);
    // Refs are used because they read as empty once their object is destroyed, which a raw pointer
    // could not tell.
    std::vector<rt::Ref<rt::SceneObject>> before;
    for (int i = 0; i < m->audioManagerObject()->childCount(); ++i) before.emplace_back(m->audioManagerObject()->child(i));
    // Two effect objects, one of them idle, and one voice object. The music is not among them.
    ASSERT_EQ(before.size(), 3u);

    m->stopAll();
    EXPECT_TRUE(m->registeredEffects().empty());
    EXPECT_TRUE(m->registeredVoices().empty());
    EXPECT_FALSE(m->music()->isPlaying());
    // The tick inside framePeak carries out the destructions, so the checks on the old objects
    // must follow it.
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    for (const auto& o : before) EXPECT_FALSE(o);  // all destroyed, the idle one too
    EXPECT_EQ(m->audioManagerObject()->childCount(), 0);

    // With an empty holder there is nothing to reuse, so this play has to build a fresh object.
    m->playEffect(clip(2, 0.4f), "again", false);
    auto se = soundObjects(*m, "se");
    ASSERT_EQ(se.size(), 1u);
    EXPECT_NEAR(framePeak(), 0.2f, kNear);
}

TEST_F(AudioManagerTest, AnEffectStartedRightAfterStopAllInTheSameFrameIsNotLost) {
    AudioManager* m = addManager();
    m->playEffect(clip(0.05), "idle", false);
    runFor(0.1);
    ASSERT_EQ(soundObjects(*m, "se").size(), 1u);
    m->stopAll();
    m->playEffect(clip(2, 0.4f), "new", false);  // the idle object is being destroyed: a new one is made
    // The doomed object is still a child of the holder until the tick, next to the new one.
    EXPECT_EQ(soundObjects(*m, "se").size(), 2u);
    EXPECT_NEAR(framePeak(), 0.2f, kNear);
    // After one tick the old object is gone and the new one remains. Had the play reused the idle
    // object, its sound would have gone with it.
    EXPECT_EQ(soundObjects(*m, "se").size(), 1u);
    EXPECT_NEAR(framePeak(), 0.2f, kNear);
}

TEST_F(AudioManagerTest, DestroyCVRemovesPlayingVoicesAndKeepsIdleVoicesAndAllEffects) {
    AudioManager* m = addManager();
    m->playVoice(clip(0.05), "short", false);
    m->playEffect(clip(0.05), "short", false);
    runFor(0.1);  // one idle voice object, one idle effect object
    // Refs let the test tell later which of these objects were destroyed, even after they have
    // been reused.
    rt::Ref<rt::SceneObject> idleVoice(soundObjects(*m, "cv").at(0));
    rt::Ref<rt::SceneObject> idleEffect(soundObjects(*m, "se").at(0));
    m->playVoice(clip(2, 0.2f), "one", false);  // reuses the idle voice object
    m->playVoice(clip(2, 0.2f), "two", false);
    m->playVoice(clip(2, 0.2f), "three", false);
    m->playEffect(clip(2, 0.4f), "hit", false);  // reuses the idle effect object
    m->playEffect(clip(2, 0.4f), "hit2", false);
    // Index 1 is the object made for the second effect, since the first effect took the idle one
    // at index 0.
    rt::Ref<rt::SceneObject> busyEffect(soundObjects(*m, "se").at(1));
    // Three voices at 0.2 × 0.5 and two effects at 0.4 × 0.5 add up to 0.7.
    EXPECT_NEAR(framePeak(), 3 * 0.1f + 2 * 0.2f, kNear);
    runFor(0.5);
    m->playVoice(clip(0.05), "brief", false);  // a fourth voice object that goes idle before destroyVoices
    runFor(0.1);
    ASSERT_EQ(soundObjects(*m, "cv").size(), 4u);
    // The fourth voice found three busy objects, so its own is the last in child order.
    rt::Ref<rt::SceneObject> idleAgain(soundObjects(*m, "cv").at(3));
    ASSERT_EQ(sourceOf(idleAgain.get())->clip(), nullptr);

    m->destroyVoices();
    EXPECT_TRUE(m->registeredVoices().empty());
    // The voice call leaves the effect map alone. "short" still counts beside "hit" and "hit2"
    // although its sound ended long ago, because finishing does not remove a registration.
    EXPECT_EQ(m->registeredEffects().size(), 3u);
    EXPECT_NEAR(framePeak(), 2 * 0.2f, kNear);  // the voices are gone, the effects play on
    auto cv = soundObjects(*m, "cv");
    // Only the voice object without a clip remains, ready for the next voice.
    ASSERT_EQ(cv.size(), 1u);
    EXPECT_EQ(cv[0], idleAgain.get());
    EXPECT_FALSE(idleVoice);  // it had been reused, so it was playing
    EXPECT_TRUE(idleEffect);
    EXPECT_TRUE(busyEffect);
    EXPECT_EQ(soundObjects(*m, "se").size(), 2u);
}

TEST_F(AudioManagerTest, TwoManagersShareOneHolderAndEachHasItsOwnMusic) {
    AudioManager* a = addManager("A");
    AudioManager* b = addManager("B");
    EXPECT_EQ(a->audioManagerObject(), b->audioManagerObject());
    int holders = 0;
    rt::Scene& persistent = engine.persistentScene();
    // The holder is a root of the persistent scene; adding the comparison result counts the roots
    // with its name.
    for (int i = 0; i < persistent.rootCount(); ++i) holders += persistent.root(i)->name() == "AudioManager";
    EXPECT_EQ(holders, 1);
    ASSERT_NE(a->music(), b->music());
    EXPECT_EQ(a->music()->sceneObject()->name(), "A");
    EXPECT_EQ(b->music()->sceneObject()->name(), "B");

    a->playBgm(clip(2, 0.2f));
    b->playBgm(clip(2, 0.4f));
    EXPECT_NEAR(framePeak(), 0.1f + 0.2f, kNear);
    a->stopBgm();
    EXPECT_NEAR(framePeak(), 0.2f, kNear);
    b->playEffect(clip(2, 0.8f), "x", false);
    // The effect was started through b but is found through a, because both look under the same
    // holder.
    EXPECT_EQ(soundObjects(*a, "se").size(), 1u);
}

TEST_F(AudioManagerTest, APlayWithoutAClipRaisesAndLeavesItsObjectIdle) {
    AudioManager* m = addManager();
    // The object is obtained before the clip is needed, so the failed call leaves a new child
    // behind. Its source has no clip, so it counts as idle.
    EXPECT_THROW(m->playEffect(nullptr, "missing", false), rt::DestroyedObjectError);
    auto se = soundObjects(*m, "se");
    ASSERT_EQ(se.size(), 1u);
    EXPECT_EQ(sourceOf(se[0])->clip(), nullptr);
    ASSERT_EQ(m->registeredEffects().count("missing"), 1u);  // registered before the length was read
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);

    EXPECT_THROW(m->playVoice(nullptr, "missing", false), rt::DestroyedObjectError);
    auto cv = soundObjects(*m, "cv");
    ASSERT_EQ(cv.size(), 1u);
    EXPECT_EQ(sourceOf(cv[0])->clip(), nullptr);
    EXPECT_TRUE(m->registeredVoices().empty());  // the voice fails before it is registered
    // The length keeps its initial zero because no voice got as far as storing one.
    EXPECT_EQ(m->voiceLength(), 0.0f);

    // Both idle objects are there for the next plays.
    m->playEffect(clip(2, 0.4f), "ok", false);
    m->playVoice(clip(2, 0.8f), "ok", false);
    EXPECT_EQ(soundObjects(*m, "se"), se);
    EXPECT_EQ(soundObjects(*m, "cv"), cv);
    EXPECT_NEAR(framePeak(), 0.2f + 0.4f, kNear);
}

TEST_F(AudioManagerTest, ALoopingEffectRepeatsOnlyUntilItsLengthHasPassedOnce) {
    AudioManager* m = addManager();
    m->playEffect(clip(0.2), "loop", true);
    auto se = soundObjects(*m, "se");
    ASSERT_EQ(se.size(), 1u);
    EXPECT_TRUE(sourceOf(se[0])->loop());
    // Nine ticks plus the one in framePeak make about 0.167 s, still inside the 0.2 s clip.
    runFor(0.15);
    EXPECT_NEAR(framePeak(), 0.5f, kNear);
    // Now 16 ticks, about 0.267 s, have passed. The manager clears the clip after one clip length
    // even though the source is set to loop, and that ends the sound.
    runFor(0.1);
    EXPECT_EQ(sourceOf(se[0])->clip(), nullptr);
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
}

TEST_F(AudioManagerTest, WhileTheManagerIsDisabledFinishedSoundsStayBusy) {
    AudioManager* m = addManager();
    m->playEffect(clip(0.1), "a", false);
    m->setEnabled(false);  // its routines stop
    runFor(0.3);
    auto se = soundObjects(*m, "se");
    ASSERT_EQ(se.size(), 1u);
    // Clearing the clip is the work of a routine on the manager. With the routine stopped, the
    // source keeps its clip and the object still looks busy.
    EXPECT_NE(sourceOf(se[0])->clip(), nullptr);
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);  // the sound itself has ended
    m->setEnabled(true);
    m->playEffect(clip(0.1), "b", false);
    // Enabling the manager again does not free the first object, so this play makes a second.
    EXPECT_EQ(soundObjects(*m, "se").size(), 2u);
}

TEST_F(AudioManagerTest, EffectsNeedTheHolder) {
    AudioManager* m = addManager();
    // Takes effect at once, without a tick, so the next line already sees no holder.
    engine.destroyNow(m->audioManagerObject());
    EXPECT_EQ(m->audioManagerObject(), nullptr);
    EXPECT_THROW(m->playEffect(clip(1), "x", false), rt::EngineError);
    m->destroyVoices();  // nothing to walk
    m->stopAll();
    // A manager created later makes a new holder.
    AudioManager* later = addManager("Later");
    ASSERT_NE(later->audioManagerObject(), nullptr);
    // The older manager reports the new holder too, so it is not tied to the one it started with.
    EXPECT_EQ(m->audioManagerObject(), later->audioManagerObject());
}

TEST_F(AudioManagerTest, InstanceIsFoundCachedAndFoundAgainButNeverCreated) {
    EXPECT_EQ(AudioManager::instance(), nullptr);
    EXPECT_EQ(engine.findFirstActive<AudioManager>(), nullptr);  // asking made none

    rt::SceneObject* inactive = rt::SceneObject::create("Inactive");
    // Set before the component is added, so this manager stays out of the search for active ones
    // until its object is activated near the end.
    inactive->setActive(false);
    inactive->addComponent<AudioManager>();
    EXPECT_EQ(AudioManager::instance(), nullptr);

    AudioManager* first = addManager("First");
    AudioManager* second = addManager("Second");
    // With two active managers the one created first is returned.
    EXPECT_EQ(AudioManager::instance(), first);
    EXPECT_EQ(SingletonComponent<AudioManager>::instance(), first);
    engine.destroy(first->sceneObject());
    // The destruction is deferred to the tick; after it the search moves on to the second manager.
    engine.tick(kFrame);
    EXPECT_EQ(AudioManager::instance(), second);
    // Removes just the component, and at once, which leaves no active manager.
    engine.destroyNow(second);
    EXPECT_EQ(AudioManager::instance(), nullptr);
    inactive->setActive(true);
    EXPECT_EQ(AudioManager::instance(), inactive->getComponent<AudioManager>());
}

TEST(SingletonComponentType, IsNamedAfterItsTypeAndIsTheManagersBase) {
    // Compares characters, not pointers. Scripts reach the base class through a global of this
    // same name.
    EXPECT_STREQ(SingletonComponent<AudioManager>::staticType().name, "SingletonComponent<AudioManager>");
    EXPECT_STREQ(AudioManager::staticType().name, "AudioManager");
    EXPECT_TRUE(AudioManager::staticType().isA(SingletonComponent<AudioManager>::staticType()));
    EXPECT_TRUE(AudioManager::staticType().isA(rt::Component::staticType()));
}

TEST(AudioManagerAcrossEngines, ObjectsOfAnEarlierEngineReadAsAbsent) {
    {
        // The inner scope ends this engine before the next one is made, so anything remembered
        // from it must read as absent afterwards.
        rt::Engine engine;
        AudioManager* m = rt::SceneObject::create("Main")->addComponent<AudioManager>();
        ASSERT_NE(m->audioManagerObject(), nullptr);
        EXPECT_EQ(AudioManager::instance(), m);
    }
    rt::Engine engine;
    EXPECT_EQ(AudioManager::instance(), nullptr);
    AudioManager* m = rt::SceneObject::create("Main")->addComponent<AudioManager>();
    rt::SceneObject* holder = m->audioManagerObject();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->scene(), &engine.persistentScene());

    // An engine made while this one lives does not borrow its holder or its instance.
    {
        // While this engine lives, new objects go to it and instance() searches it, so the outer
        // manager is not found.
        rt::Engine inner;
        EXPECT_EQ(AudioManager::instance(), nullptr);
        AudioManager* innerManager = rt::SceneObject::create("Main")->addComponent<AudioManager>();
        ASSERT_NE(innerManager->audioManagerObject(), nullptr);
        EXPECT_NE(innerManager->audioManagerObject(), holder);
        EXPECT_EQ(innerManager->audioManagerObject()->scene(), &inner.persistentScene());
        EXPECT_EQ(AudioManager::instance(), innerManager);
    }
    // Once the inner engine is gone, the outer one is current again and its manager is found as
    // before.
    EXPECT_EQ(AudioManager::instance(), m);
}

}  // namespace
}  // namespace quarn
