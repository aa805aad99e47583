#pragma once
// The ears of the scene: the enabled listener hears every audio source, and its volume is the master volume of
// the mix. With no enabled listener nothing is heard (sources still advance). A scene should have exactly one;
// with more, the first one enabled is heard and a warning says so.

#include "runtime/core/Component.h"

namespace quarn::rt {

class AudioService;

class AudioListener : public Component {
    QUARN_OBJECT(AudioListener, Component)
public:
    AudioListener() = default;
    AudioListener(const AudioListener& other) : Component(other), volume_(other.volume_) {}
    ~AudioListener() override;

    float volume() const { return volume_; }
    // Clamped to 0..1; NaN counts as 0. Applies from the next mixed frame on.
    void setVolume(float volume);

    void onEnable() override;
    void onDisable() override;

private:
    float volume_ = 1.0f;
    AudioService* service_ = nullptr;  // where this listener is registered while enabled
};

}  // namespace quarn::rt
