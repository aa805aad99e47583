/*
 * Registers the listener with the engine's audio service while enabled, and keeps its volume in
 * range.
 */
#include "runtime/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "runtime/audio/AudioService.h"
#include "runtime/core/Engine.h"

namespace quarn::rt {

AudioListener::~AudioListener() {
    if (service_) service_->removeListener(*this);
}

// NaN is tested first because std::clamp would pass it through.
void AudioListener::setVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioListener::onEnable() {
    service_ = &Engine::current().service<AudioService>();
    service_->addListener(*this);
}

void AudioListener::onDisable() {
    if (service_) service_->removeListener(*this);
    // Cleared so the destructor does not unregister a second time.
    service_ = nullptr;
}

}  // namespace quarn::rt
