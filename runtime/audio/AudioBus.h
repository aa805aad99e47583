#pragma once
// One of the engine's three buses (music, effects, voice) as scripts hold it: a handle on the audio service's
// mixer that reads and sets the bus's volume and fades it. The service owns one per bus for its lifetime; a
// script that keeps one past its engine gets the destroyed-object error. Ducking of the music bus under voices is
// set on the mixer (and on the class, for scripts).

#include "runtime/audio/AudioBusKind.h"
#include "runtime/core/Object.h"

namespace quarn::rt {

class AudioMixer;

class AudioBus : public Object {
    QUARN_OBJECT(AudioBus, Object)
public:
    AudioBus(AudioMixer& mixer, AudioBusKind kind);
    AudioBus(const AudioBus& other) = default;

    AudioBusKind kind() const noexcept { return kind_; }
    // The volume now (part way through a fade while one runs), 0..1.
    float volume() const;
    // 0..1, at once, cancelling a fade; other values throw std::invalid_argument.
    void setVolume(float volume);
    // Glides from the volume now to `volume` over `seconds` of the real-time clock, replacing a fade under way.
    void fadeTo(float volume, double seconds);

    // The bus of that kind in the current engine's audio service. Throws EngineError without an engine.
    static AudioBus& current(AudioBusKind kind);

private:
    AudioMixer* mixer_;
    AudioBusKind kind_;
};

}  // namespace quarn::rt
