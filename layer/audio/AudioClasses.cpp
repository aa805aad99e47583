/*
 * Describes the audio manager to the script class registry: which names scripts call, which C++
 * members answer, and the help text and parameter names that go with them. The singleton base is
 * added first and supplies the static Instance; the manager is then added on top of it, so scripts
 * reach the object through the inherited property and call its methods from there.
 */
#include "layer/audio/AudioClasses.h"

#include "layer/audio/AudioManager.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn {

void registerAudioClasses(rt::ClassRegistry& reg) {
    using Singleton = SingletonComponent<AudioManager>;
    // The template instance is registered as a class of its own because AudioManager names it as
    // its base below. Instance is a static property backed by a getter, and no setter is given.
    reg.add<Singleton>("SingletonComponent<AudioManager>")
        .base<rt::Component>()
        .component()
        .doc("Finds the one AudioManager.")
        .staticProperty("Instance", &Singleton::instance,
                        "the AudioManager in play: the cached one, or the first active one in the loaded scenes "
                        "(nil when there is none; never creates one)");

    // The strings are the names that scripts call, so their exact spelling, as in
    // SetBGMVolumScale, is part of the script interface and need not match the C++ name. PlaySE
    // and PlayCV come from constants because the manager's error messages use the same ones.
    // StopBGM silences the music, whereas StopSE and StopCV only clear a table; cutting off sounds
    // that are already playing takes DestroyCV for voices or StopAll for everything.
    reg.add<AudioManager>("AudioManager")
        .base<Singleton>()
        .component()
        .doc("Plays background music, sound effects and character voices, each kind with its own volume scale. "
             "Reach it through AudioManager.Instance.")
        .method("PlayBGM", &AudioManager::playBgm, "plays clip as the music, from the start, at the music scale",
                {"clip"})
        .method("PauseBGM", &AudioManager::pauseBgm, "pauses the music")
        .method("ResumeBGM", &AudioManager::resumeBgm, "resumes the paused music")
        .method("StopBGM", &AudioManager::stopBgm, "stops the music")
        .method("SetBgmLoop", &AudioManager::setBgmLoop, "sets whether the music loops", {"flag"})
        .method("SetBGMVolumScale", &AudioManager::setBgmVolumeScale,
                "sets the music volume scale (0 to 1), applied to the music at once", {"scale"})
        .method("SetEFFVolumScale", &AudioManager::setEffectVolumeScale,
                "sets the volume scale of sound effects started from now on", {"scale"})
        .method("SetCVVolumScale", &AudioManager::setVoiceVolumeScale,
                "sets the volume scale of voices started from now on", {"scale"})
        .method(AudioManager::kPlaySeMethod, &AudioManager::playEffect,
                "plays a sound effect, registered under path; it ends when the clip's length has passed",
                {"clip", "path", "loop"})
        .method("StopSE", &AudioManager::stopEffects, "forgets the registered sound effects (playing ones go on)")
        .method(AudioManager::kPlayCvMethod, &AudioManager::playVoice,
                "plays a voice, registered under path; it ends when the clip's length has passed",
                {"clip", "path", "loop"})
        .method("StopCV", &AudioManager::stopVoices, "forgets the registered voices (playing ones go on)")
        .method("DestroyCV", &AudioManager::destroyVoices, "destroys every voice that is playing")
        .method("StopAll", &AudioManager::stopAll, "destroys every sound effect and voice and stops the music")
        .method("GetAudioManager", &AudioManager::audioManagerObject,
                "the scene object \"AudioManager\" that holds the sound effects and voices")
        .method("GetAudioCvLength", &AudioManager::voiceLength,
                "the clip length in seconds of the latest voice played (0 before any)");
}

}  // namespace quarn
