#pragma once
// Plays the game's three kinds of sound for scripts: background music on the manager's own audio source (one
// looping track), and sound effects ("se") and character voices ("cv"), each on an audio source of its own child
// under the shared holder object "AudioManager". Each kind has its own volume scale. Sound objects are reused once
// idle (no clip); a timed routine on the manager removes a sound's clip when the clip's length has passed. Music
// plays on the music bus, effects on the effects bus and voices on the voice bus, so the buses' volumes, fades and
// the music's ducking under voices apply on top of the scales.

#include <string>
#include <unordered_map>

#include "layer/audio/SingletonComponent.h"
#include "runtime/audio/AudioSource.h"  // music() resolves a Ref<AudioSource> inline
#include "runtime/core/Ref.h"
#include "runtime/core/Routine.h"

namespace quarn::rt {
class AudioClip;
class SceneObject;
}  // namespace quarn::rt

namespace quarn {

class AudioManager : public SingletonComponent<AudioManager> {
    QUARN_OBJECT(AudioManager, SingletonComponent<AudioManager>)
public:
    using SoundRegistry = std::unordered_map<std::string, rt::Ref<rt::AudioSource>>;

    // The names scripts know methods by, shared by the registration and the error messages.
    static constexpr const char* kPlaySeMethod = "PlaySE";
    static constexpr const char* kPlayCvMethod = "PlayCV";

    AudioManager() = default;
    AudioManager(const AudioManager& other) = default;

    // --- music (the manager's own audio source)
    // Sets the clip, the volume bgmVolumeScale_, and plays from the start.
    void playBgm(rt::AudioClip* clip);
    void pauseBgm();
    void resumeBgm();
    void stopBgm();
    void setBgmLoop(bool flag);
    // Stores the scale and applies it to the music at once.
    void setBgmVolumeScale(float scale);

    // --- effects and voices
    // Store the scale for effects / voices started from now on; those already playing keep their volume.
    void setEffectVolumeScale(float scale);
    void setVoiceVolumeScale(float scale);
    // Plays `clip` on an idle "se" object (or a new one), registered under `path`. Without a clip it raises
    // DestroyedObjectError after registering; the object stays idle.
    void playEffect(rt::AudioClip* clip, const std::string& path, bool loop);
    // Forgets the registered effects; what is playing goes on.
    void stopEffects();
    // Plays `clip` on an idle "cv" object (or a new one), registered under `path`, and remembers its length.
    // Without a clip it raises DestroyedObjectError before registering; the object stays idle.
    void playVoice(rt::AudioClip* clip, const std::string& path, bool loop);
    // Forgets the registered voices; what is playing goes on.
    void stopVoices();
    // Destroys every voice object that has a clip; idle voice objects and all effect objects stay.
    void destroyVoices();
    // Destroys every sound object, stops the music and forgets all registrations.
    void stopAll();

    // The holder object "AudioManager", or null when it does not exist.
    rt::SceneObject* audioManagerObject() const;
    // The clip length, in seconds, of the latest voice started (0 before any).
    float voiceLength() const { return voiceLength_; }

    // For the engine side and tests; not script-visible.
    rt::AudioSource* music() const { return musicAudio_.get(); }
    const SoundRegistry& registeredEffects() const noexcept { return effects_; }
    const SoundRegistry& registeredVoices() const noexcept { return voices_; }

    void onCreate() override;

private:
    static rt::SceneObject* holder();
    // An idle sound object of `kind` under the holder, or a new one; null when there is no holder.
    // The source plays on `bus`: music on the music bus, effects and voices on theirs.
    static rt::AudioSource* soundObject(const char* kind, rt::AudioBusKind bus, bool loop);
    // Silences the object now and destroys it at the end of the frame.
    static void retireSoundObject(rt::SceneObject& object);
    static rt::Routine releaseClipAfter(rt::Ref<rt::AudioSource> source, double seconds);
    rt::AudioSource& musicSource() const;

    float bgmVolumeScale_ = 0.5f;
    float effectVolumeScale_ = 0.5f;
    float voiceVolumeScale_ = 0.5f;
    rt::Ref<rt::AudioSource> musicAudio_;
    float voiceLength_ = 0.0f;
    // Shared by every manager: the object under which all effect and voice objects live.
    static inline rt::Ref<rt::SceneObject> holderObject_;
    SoundRegistry effects_;
    SoundRegistry voices_;
};

}  // namespace quarn
