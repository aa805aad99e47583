/*
 * Exposes the audio types to scripts by binding names to C++ member functions, so nearly all
 * behaviour stays in the bound classes. Two kinds of adapter fill the gaps: sourceBus() and
 * setSourceBus() translate between the bus kind a source stores and the AudioBus object a script
 * sees, and the static properties of AudioBus reach the mixer through the current engine. Those
 * adapters look up their target on each call, so they need a current engine when a script uses
 * them, not when the classes are registered.
 */
#include "runtime/audio/AudioScriptClasses.h"

#include <stdexcept>

#include "runtime/audio/AudioBus.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioService.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Engine.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn::rt {

namespace {
// Fetched anew for each access and not cached, so a script reaches the mixer of whichever engine
// is current at that moment.
AudioMixer& currentMixer() { return Engine::current().service<AudioService>().mixer(); }

// The source holds only a bus kind. Taking the address of a reference means a script never reads
// nil here, even for a source whose bus was not set.
AudioBus* sourceBus(const AudioSource& s) { return &AudioBus::current(s.bus()); }

// Stores the kind and not the pointer, so the source does not depend on the lifetime of the bus
// object it was given.
void setSourceBus(AudioSource& s, AudioBus* bus) {
    // A script can assign nil, which arrives as a null pointer and has to be refused before kind()
    // is read.
    if (!bus) throw std::invalid_argument("no bus given; use AudioBus.music, AudioBus.effects or AudioBus.voice");
    s.setBus(bus->kind());
}
}  // namespace

void registerAudioRuntimeClasses(ClassRegistry& reg) {
    // These properties have getters only: the sample data is shared between clips and voices, so
    // scripts can read a clip's format but not alter it.
    reg.add<AudioClip>("AudioClip")
        .base<Object>()
        .plain()
        .doc("Decoded sound, loaded with Resources.Load(path, AudioClip) from a .wav or .ogg file.")
        .property("length", &AudioClip::length, "length in seconds")
        .property("channels", &AudioClip::channels, "1 (mono) or 2 (stereo)")
        .property("sampleRate", &AudioClip::sampleRate, "samples per second of each channel");

    // The two ways to change the volume treat bad input differently: the property clamps, so 1.5
    // becomes 1, while FadeTo throws for 1.5. Script names need not match the C++ ones, as UnPause
    // is bound to resume().
    reg.add<AudioSource>("AudioSource")
        .base<Component>()
        .doc("Plays one clip at a time; heard through the scene's AudioListener.")
        .property("clip", &AudioSource::clip, &AudioSource::setClip,
                  "the clip (nil for none); another clip stops the sound")
        .property("volume", &AudioSource::volume, &AudioSource::setVolume,
                  "0 to 1, applied at once (cancels a fade); reads the volume now while a fade runs")
        .property("bus", &sourceBus, &setSourceBus,
                  "the AudioBus it plays on (AudioBus.effects unless set; the AudioManager picks music, effects "
                  "or voice)")
        .property("loop", &AudioSource::loop, &AudioSource::setLoop, "repeat the clip without a gap")
        .property("pitch", &AudioSource::pitch, &AudioSource::setPitch, "playback speed, 1 is normal")
        .property("playOnStart", &AudioSource::playOnStart, &AudioSource::setPlayOnStart,
                  "play when the component is first enabled")
        .property("isPlaying", &AudioSource::isPlaying, "true while the clip sounds")
        .property("time", &AudioSource::time, &AudioSource::setTime, "position in seconds of the clip")
        .method("Play", &AudioSource::play, "plays the clip from the start")
        .method("Pause", &AudioSource::pause, "holds the position")
        .method("UnPause", &AudioSource::resume, "continues a paused clip where it paused")
        .method("Stop", &AudioSource::stop, "silences and rewinds")
        .method("FadeTo", &AudioSource::fadeTo,
                "glides the volume to `volume` (0 to 1) over `seconds` of real time, from where it is now; a new "
                "fade or a volume set replaces it",
                {"volume", "seconds"});

    // The duck settings are static because they belong to the mixer as a whole and not to one bus.
    // The unary plus turns each captureless lambda into a plain function pointer. As an example of
    // the product in the text below, source 0.5, bus 0.5 and listener 0.8 give 0.2.
    reg.add<AudioBus>("AudioBus")
        .base<Object>()
        .plain()
        .doc("One of the three buses sounds play on: AudioBus.music, AudioBus.effects and AudioBus.voice. A "
             "sound is heard at source volume x bus volume x listener volume; the music bus also ducks while "
             "a voice plays (duckVolume, duckAttack, duckRelease).")
        .staticProperty("music", +[]() { return &AudioBus::current(AudioBusKind::Music); }, "the music bus")
        .staticProperty("effects", +[]() { return &AudioBus::current(AudioBusKind::Effects); },
                        "the sound-effect bus (where sources play unless set)")
        .staticProperty("voice", +[]() { return &AudioBus::current(AudioBusKind::Voice); },
                        "the voice bus; while one of its sounds plays the music bus ducks")
        .staticProperty("duckVolume", +[]() { return currentMixer().duckVolume(); },
                        +[](float v) { currentMixer().setDuckVolume(v); },
                        "the factor (0 to 1) the music bus drops to while a voice plays; 1, the default, is no ducking")
        .staticProperty("duckAttack", +[]() { return currentMixer().duckAttack(); },
                        +[](double s) { currentMixer().setDuckAttack(s); },
                        "seconds the music takes to drop to duckVolume once a voice starts (default 0.1)")
        .staticProperty("duckRelease", +[]() { return currentMixer().duckRelease(); },
                        +[](double s) { currentMixer().setDuckRelease(s); },
                        "seconds the music takes to come back after the last voice ends (default 0.5)")
        .property("volume", &AudioBus::volume, &AudioBus::setVolume,
                  "0 to 1, applied at once (cancels a fade); reads the volume now while a fade runs")
        .method("FadeTo", &AudioBus::fadeTo,
                "glides the bus volume to `volume` (0 to 1) over `seconds` of real time, from where it is now; a "
                "new fade or a volume set replaces it",
                {"volume", "seconds"});

    // The audio service reads this volume at the end of the frame, and only from the listener
    // enabled first, so a new value is heard from the next mix and has no effect on a listener
    // further back in the list.
    reg.add<AudioListener>("AudioListener")
        .base<Component>()
        .doc("Hears every audio source; keep exactly one enabled.")
        .property("volume", &AudioListener::volume, &AudioListener::setVolume, "the master volume, 0 to 1");
}

}  // namespace quarn::rt
