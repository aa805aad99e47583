/*
 * Forwards volume and fades to the mixer under the bus's kind, keeping no volume of its own, so
 * handles of one kind on one mixer agree. Only a pointer is kept: the mixer must outlive the
 * handle.
 */
#include "runtime/audio/AudioBus.h"

#include <string>

#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioService.h"
#include "runtime/core/Engine.h"

namespace quarn::rt {

AudioBus::AudioBus(AudioMixer& mixer, AudioBusKind kind) : mixer_(&mixer), kind_(kind) {
    setName(std::string(audioBusName(kind)));
}

float AudioBus::volume() const { return mixer_->busVolume(kind_); }

void AudioBus::setVolume(float volume) { mixer_->setBusVolume(kind_, volume); }

void AudioBus::fadeTo(float volume, double seconds) { mixer_->fadeBus(kind_, volume, seconds); }

AudioBus& AudioBus::current(AudioBusKind kind) { return Engine::current().service<AudioService>().bus(kind); }

}  // namespace quarn::rt
