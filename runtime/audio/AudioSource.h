#pragma once
// A component that plays one clip at a time: clip, volume 0..1, loop, pitch and play-on-start, with play, pause,
// resume and stop. It owns one voice, which the engine's audio service mixes while the component is enabled in an
// active object; disabling the component stops the sound, destroying it removes the voice from the mix.

#include "runtime/audio/AudioVoice.h"
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {

class AudioClip;

class AudioSource : public Component {
    QUARN_OBJECT(AudioSource, Component)
public:
    AudioSource() = default;
    // Copies the settings (clip, volume, bus, loop, pitch, play-on-start); the copy starts silent.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // The clip, or null when none is set or it has been destroyed.
    AudioClip* clip() const;
    // Another clip (or none) stops the sound and rewinds; setting the same clip again changes nothing.
    void setClip(AudioClip* clip);

    // The volume now (part way through a fade while one runs).
    float volume() const { return voice_.volume(); }
    // Clamped to 0..1; applies at once, also to a sound that is playing, and cancels a fade.
    void setVolume(float volume) { voice_.setVolume(volume); }
    // Glides the volume to `volume` over `seconds` of the real-time clock (see AudioVoice::fadeTo). A source that
    // is not enabled in an active object takes the volume at once.
    void fadeTo(float volume, double seconds) { voice_.fadeTo(volume, seconds); }
    // The bus the source plays on: effects unless set.
    AudioBusKind bus() const { return voice_.bus(); }
    void setBus(AudioBusKind bus) { voice_.setBus(bus); }
    bool loop() const { return voice_.loop(); }
    void setLoop(bool loop) { voice_.setLoop(loop); }
    float pitch() const { return voice_.pitch(); }
    void setPitch(float pitch) { voice_.setPitch(pitch); }
    // Plays the clip when the component is enabled for the first time (on by default).
    bool playOnStart() const { return playOnStart_; }
    void setPlayOnStart(bool playOnStart) { playOnStart_ = playOnStart; }

    // Starts the clip from the beginning. A source that is not enabled in an active object cannot play: it logs a
    // warning and stays silent. Without a clip nothing happens.
    void play();
    void pause() { voice_.pause(); }
    // Continues a paused sound where it paused; nothing otherwise.
    void resume() { voice_.resume(); }
    void stop() { voice_.stop(); }

    bool isPlaying() const { return voice_.isPlaying(); }
    bool isPaused() const { return voice_.isPaused(); }
    // Position in seconds of the clip; setting it seeks (clamped to the clip).
    double time() const { return voice_.time(); }
    void setTime(double seconds) { voice_.setTime(seconds); }

    const AudioVoice& voice() const { return voice_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Ref<AudioClip> clip_;
    AudioVoice voice_;
    bool playOnStart_ = true;
    bool enabledBefore_ = false;
};

}  // namespace quarn::rt
