/*
 * Owns the mixer and the current output device and drives both once per frame. At the end of a
 * frame the first enabled listener sets the master volume, then the device is advanced by the
 * unscaled frame time and pulls the mix. Every change of device goes through replaceDevice(),
 * which keeps the typed pointers nullDevice_ and wavDevice_ in step with the owning device_.
 */
#include "runtime/audio/AudioService.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/NullAudioDevice.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"

namespace quarn::rt {

AudioService::AudioService(Engine& engine) : engine_(engine) {
    auto null = std::make_unique<NullAudioDevice>(mixer_);
    // Taken before the move below empties the local pointer; nullDevice_ only observes, device_
    // owns.
    nullDevice_ = null.get();
    device_ = std::move(null);
    listeners_.reserve(4);
    // The array index is the numeric value of the kind, which bus() relies on for its lookup.
    for (int b = 0; b < kAudioBusCount; ++b) buses_[b] = std::make_unique<AudioBus>(mixer_, AudioBusKind(b));
    engine.resources().registerLoader(AudioClip::staticType(), {".wav", ".ogg"},
                                      [](const std::string& fullPath) -> std::unique_ptr<Object> {
                                          std::string error;
                                          std::unique_ptr<AudioClip> clip = AudioClip::load(fullPath, &error);
                                          // load() reports failure by a null clip plus a text; the
                                          // loader passes that on as an exception.
                                          if (!clip) throw std::runtime_error(error);
                                          return clip;
                                      });
}

AudioService::~AudioService() = default;

void AudioService::runPhase(FramePhase phase) {
    if (phase != FramePhase::EndOfFrame) return;
    if (listeners_.size() > 1) {
        // Warns once per episode: the flag is cleared when the count falls to one or none, so a
        // later second listener warns again.
        if (!warnedSeveralListeners_) {
            warnedSeveralListeners_ = true;
            Log::warning(std::to_string(listeners_.size()) +
                         " audio listeners are enabled; only the first one is heard. Keep exactly one "
                         "AudioListener enabled.");
        }
    } else {
        warnedSeveralListeners_ = false;
    }
    // Must precede advance(), which mixes with this volume. Without a listener the output is
    // silent, yet the device still advances.
    mixer_.setMasterVolume(listeners_.empty() ? 0.0f : listeners_.front()->volume());
    device_->advance(engine_.clocks().unscaledDeltaTime());
}

void AudioService::onShutdown() {
    if (wavDevice_) {
        // A failed close is logged and goes no further, so the rest of the shutdown can run.
        try {
            wavDevice_->close();
        } catch (const std::exception& e) {
            Log::error(std::string("audio output: ") + e.what());
        }
    }
}

void AudioService::replaceDevice(std::unique_ptr<AudioDevice> device) {
    std::unique_ptr<AudioDevice> old = std::move(device_);
    device_ = std::move(device);
    // Both typed pointers are derived again from the new device, so neither still points at the
    // old one, which is destroyed on return.
    nullDevice_ = dynamic_cast<NullAudioDevice*>(device_.get());
    wavDevice_ = dynamic_cast<WavFileAudioDevice*>(device_.get());
    if (auto* wav = dynamic_cast<WavFileAudioDevice*>(old.get())) {
        try {
            wav->close();
        } catch (const std::exception& e) {
            Log::error(std::string("audio output: ") + e.what());
        }
    }
}

WavFileAudioDevice& AudioService::openWavOutput(const std::string& path, WavSampleFormat format) {
    // Built before anything is replaced, so an exception from the constructor leaves the present
    // output in place.
    auto wav = std::make_unique<WavFileAudioDevice>(mixer_, path, format);
    WavFileAudioDevice& ref = *wav;
    replaceDevice(std::move(wav));
    return ref;
}

void AudioService::setDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) throw std::invalid_argument("AudioService::setDevice: no device given");
    // A device pulls from the mixer it was built on, so one on another mixer would not play the
    // voices registered here.
    if (&device->mixer() != &mixer_) {
        throw std::invalid_argument("AudioService::setDevice: the device was built on another mixer; build it on "
                                    "AudioService::mixer()");
    }
    replaceDevice(std::move(device));
}

NullAudioDevice& AudioService::useNullDevice() {
    // A null device already in use is kept, along with its levels and capture.
    if (!nullDevice_) replaceDevice(std::make_unique<NullAudioDevice>(mixer_));
    return *nullDevice_;
}

void AudioService::addListener(AudioListener& listener) {
    // The search prevents duplicates, and appending keeps the earliest enabled listener at the
    // front, where it is heard.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void AudioService::removeListener(AudioListener& listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), &listener);
    // Erasing the front entry makes the next listener the one heard.
    if (it != listeners_.end()) listeners_.erase(it);
}

}  // namespace quarn::rt
