/*
 * Plays music on a source of the manager's own object, and effects and voices on child objects of
 * a shared holder. A play call takes an idle child or creates one, gives it a clip and a volume,
 * starts it, and starts a routine that later removes the clip. A source without a clip counts as
 * idle, so that removal is what makes the child reusable. The holder is static and outlives scene
 * loads, so a later manager in the same engine finds it again.
 */
#include "layer/audio/AudioManager.h"

#include <string_view>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"

namespace quarn {

namespace {
constexpr const char* kHolderName = "AudioManager";
constexpr const char* kEffectName = "se";
constexpr const char* kVoiceName = "cv";

// Reading the length of a missing clip is where a play call without a clip fails, as for any absent object.
double lengthOf(const rt::AudioClip* clip) {
    if (!clip || !clip->alive()) throw rt::DestroyedObjectError(rt::AudioClip::staticType());
    return clip->length();
}

rt::AudioSource* sourceOf(const rt::SceneObject& object) { return object.getComponent<rt::AudioSource>(); }
}  // namespace

void AudioManager::onCreate() {
    // Only the first manager in an engine creates the holder and its listener; later ones share
    // them.
    if (!holder()) {
        rt::SceneObject* h = rt::SceneObject::create(kHolderName);
        h->addComponent<rt::AudioListener>();
        h->markSurviveSceneLoads();
        holderObject_ = h;
    }
    auto* music = owner().addComponent<rt::AudioSource>();
    music->setPlayOnStart(false);
    music->setLoop(true);
    music->setVolume(bgmVolumeScale_);
    music->setBus(rt::AudioBusKind::Music);
    musicAudio_ = music;
}

rt::SceneObject* AudioManager::holder() {
    rt::SceneObject* h = holderObject_.get();
    // A holder left by an engine that is not the current one is not ours to use.
    return h && detail::inCurrentEngine(h) ? h : nullptr;
}

rt::SceneObject* AudioManager::audioManagerObject() const { return holder(); }

// Requires onCreate to have run, since that is where the source is made.
rt::AudioSource& AudioManager::musicSource() const { return *musicAudio_; }

void AudioManager::playBgm(rt::AudioClip* clip) {
    rt::AudioSource& music = musicSource();
    music.setClip(clip);
    music.setVolume(bgmVolumeScale_);
    music.play();
}

void AudioManager::pauseBgm() { musicSource().pause(); }
void AudioManager::resumeBgm() { musicSource().resume(); }
void AudioManager::stopBgm() { musicSource().stop(); }
void AudioManager::setBgmLoop(bool flag) { musicSource().setLoop(flag); }

void AudioManager::setBgmVolumeScale(float scale) {
    bgmVolumeScale_ = scale;
    musicSource().setVolume(scale);
}

void AudioManager::setEffectVolumeScale(float scale) { effectVolumeScale_ = scale; }
void AudioManager::setVoiceVolumeScale(float scale) { voiceVolumeScale_ = scale; }

rt::AudioSource* AudioManager::soundObject(const char* kind, rt::AudioBusKind bus, bool loop) {
    rt::SceneObject* h = holder();
    if (!h) return nullptr;
    rt::AudioSource* found = nullptr;
    // The search stops at the first idle child of the right kind, so the holder gains objects only
    // when sounds of one kind overlap.
    for (int i = 0; i < h->childCount() && !found; ++i) {
        rt::SceneObject* child = h->child(i);
        // Inactive children are on their way out (retired this frame) or cannot play anyway.
        if (child->name() != kind || !child->activeSelf()) continue;
        rt::AudioSource* source = sourceOf(*child);
        if (source && !source->clip()) found = source;
    }
    if (!found) found = rt::SceneObject::create(kind, h)->addComponent<rt::AudioSource>();
    // A reused child still has the loop flag of its previous sound, so the settings are applied to
    // found and new sources alike.
    found->setLoop(loop);
    found->setPlayOnStart(false);
    found->setBus(bus);
    return found;
}

// The source is passed as a Ref by value because the routine outlives the call that started it. If
// the object is destroyed during the wait, get() gives null and nothing is done. A 2-second clip
// frees its child after 2 seconds, even when loop is set.
rt::Routine AudioManager::releaseClipAfter(rt::Ref<rt::AudioSource> source, double seconds) {
    co_await rt::waitSeconds(seconds);
    if (rt::AudioSource* s = source.get()) s->setClip(nullptr);
}

void AudioManager::playEffect(rt::AudioClip* clip, const std::string& path, bool loop) {
    rt::AudioSource* source = soundObject(kEffectName, rt::AudioBusKind::Effects, loop);
    if (!source) {
        throw rt::EngineError(std::string(kPlaySeMethod) +
                              ": the \"AudioManager\" object that sound effects play under has been destroyed");
    }
    source->setClip(clip);
    source->setVolume(effectVolumeScale_);
    effects_[path] = source;
    source->play();
    startRoutine(releaseClipAfter(source, lengthOf(clip)));
}

void AudioManager::stopEffects() { effects_.clear(); }

void AudioManager::playVoice(rt::AudioClip* clip, const std::string& path, bool loop) {
    rt::AudioSource* source = soundObject(kVoiceName, rt::AudioBusKind::Voice, loop);
    if (!source) {
        throw rt::EngineError(std::string(kPlayCvMethod) +
                              ": the \"AudioManager\" object that voices play under has been destroyed");
    }
    source->setClip(clip);
    // Reading the length here makes a missing clip throw before the stored length, the volume or
    // the registration changes.
    const double length = lengthOf(clip);
    voiceLength_ = static_cast<float>(length);
    source->setVolume(voiceVolumeScale_);
    voices_[path] = source;
    source->play();
    startRoutine(releaseClipAfter(source, voiceLength_));
}

void AudioManager::stopVoices() { voices_.clear(); }

void AudioManager::retireSoundObject(rt::SceneObject& object) {
    // Destruction waits for the end of the frame, after this frame's sound has been mixed; deactivating first
    // silences it now and keeps it from being picked for reuse meanwhile.
    object.setActive(false);
    rt::Engine::current().destroy(&object);
}

void AudioManager::destroyVoices() {
    rt::SceneObject* h = holder();
    if (!h) return;
    // Retired children stay in the holder until the end of the frame, so the count and the indexes
    // remain valid throughout the loop.
    const int count = h->childCount();
    for (int i = 0; i < count; ++i) {
        rt::SceneObject* child = h->child(i);
        if (child->name() != kVoiceName) continue;
        rt::AudioSource* source = sourceOf(*child);
        if (!source || !source->clip()) continue;
        // One playing voice is enough to drop all voice registrations; if none is playing, they
        // are kept.
        voices_.clear();
        retireSoundObject(*child);
    }
}

void AudioManager::stopAll() {
    if (rt::SceneObject* h = holder()) {
        const int count = h->childCount();
        // Neither name nor clip is checked here, so idle children go too and the next sound
        // creates a new one.
        for (int i = 0; i < count; ++i) retireSoundObject(*h->child(i));
    }
    musicSource().stop();
    effects_.clear();
    voices_.clear();
}

}  // namespace quarn
