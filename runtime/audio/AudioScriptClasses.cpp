#include "runtime/audio/AudioScriptClasses.h"

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn::rt {

void registerAudioRuntimeClasses(ClassRegistry& reg) {
    reg.add<AudioClip>("AudioClip")
        .base<Object>()
        .plain()
        .doc("Decoded sound, loaded with Resources.Load(path, AudioClip) from a .wav or .ogg file.")
        .property("length", &AudioClip::length, "length in seconds")
        .property("channels", &AudioClip::channels, "1 (mono) or 2 (stereo)")
        .property("sampleRate", &AudioClip::sampleRate, "samples per second of each channel");

    reg.add<AudioSource>("AudioSource")
        .base<Component>()
        .doc("Plays one clip at a time; heard through the scene's AudioListener.")
        .property("clip", &AudioSource::clip, &AudioSource::setClip,
                  "the clip (nil for none); another clip stops the sound")
        .property("volume", &AudioSource::volume, &AudioSource::setVolume, "0 to 1, applied at once")
        .property("loop", &AudioSource::loop, &AudioSource::setLoop, "repeat the clip without a gap")
        .property("pitch", &AudioSource::pitch, &AudioSource::setPitch, "playback speed, 1 is normal")
        .property("playOnStart", &AudioSource::playOnStart, &AudioSource::setPlayOnStart,
                  "play when the component is first enabled")
        .property("isPlaying", &AudioSource::isPlaying, "true while the clip sounds")
        .property("time", &AudioSource::time, &AudioSource::setTime, "position in seconds of the clip")
        .method("Play", &AudioSource::play, "plays the clip from the start")
        .method("Pause", &AudioSource::pause, "holds the position")
        .method("UnPause", &AudioSource::resume, "continues a paused clip where it paused")
        .method("Stop", &AudioSource::stop, "silences and rewinds");

    reg.add<AudioListener>("AudioListener")
        .base<Component>()
        .doc("Hears every audio source; keep exactly one enabled.")
        .property("volume", &AudioListener::volume, &AudioListener::setVolume, "the master volume, 0 to 1");
}

}  // namespace quarn::rt
