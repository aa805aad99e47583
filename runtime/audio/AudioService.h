#pragma once
// The engine's audio: one mixer that every enabled audio source plays into, and the output device that pulls the
// mix. By default the device is the null device, advanced at the end of every frame by the frame's real-time step
// (time-scale pauses do not stop sound), so a headless run mixes exactly what a device would have played and
// tests can read it. openWavOutput() writes the mix to a WAV file instead; setDevice() takes any other back end
// (a sound card) built on mixer(). On creation the service teaches the engine's resources to load AudioClip from
// ".wav" and ".ogg" files.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioBus.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/WavFileAudioDevice.h"
#include "runtime/core/EngineService.h"

namespace quarn::rt {

class AudioDevice;
class AudioListener;
class NullAudioDevice;

class AudioService final : public EngineService {
public:
    explicit AudioService(Engine& engine);
    ~AudioService() override;

    std::uint32_t phases() const override { return std::uint32_t(FramePhase::EndOfFrame); }
    void runPhase(FramePhase phase) override;
    void onShutdown() override;

    AudioMixer& mixer() noexcept { return mixer_; }
    // The script-visible handle of a bus of the mixer.
    AudioBus& bus(AudioBusKind kind) noexcept { return *buses_[int(kind)]; }
    AudioDevice& device() noexcept { return *device_; }
    // The null device when it is the output, otherwise null.
    NullAudioDevice* nullDevice() noexcept { return nullDevice_; }
    // The WAV writer when it is the output, otherwise null.
    WavFileAudioDevice* wavOutput() noexcept { return wavDevice_; }

    // Sends the mix from now on to a WAV file at `path` (created or truncated), closing any earlier output.
    // Throws std::runtime_error naming the path when the file cannot be created; the old output then stays.
    WavFileAudioDevice& openWavOutput(const std::string& path, WavSampleFormat format = WavSampleFormat::Int16);
    // Another back end; it must have been built on mixer(). Throws std::invalid_argument otherwise or for null.
    void setDevice(std::unique_ptr<AudioDevice> device);
    // Back to the null device (closes a WAV output, patching its header).
    NullAudioDevice& useNullDevice();

    // The listener that is heard (the first enabled one), or null; and how many are enabled.
    AudioListener* activeListener() const noexcept { return listeners_.empty() ? nullptr : listeners_.front(); }
    std::size_t activeListenerCount() const noexcept { return listeners_.size(); }

    // Called by AudioListener when it is enabled and disabled.
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);

private:
    void replaceDevice(std::unique_ptr<AudioDevice> device);

    Engine& engine_;
    AudioMixer mixer_;
    std::unique_ptr<AudioBus> buses_[kAudioBusCount];
    std::unique_ptr<AudioDevice> device_;  // after mixer_: a device refers to the mixer, so it goes first
    NullAudioDevice* nullDevice_ = nullptr;
    WavFileAudioDevice* wavDevice_ = nullptr;
    std::vector<AudioListener*> listeners_;  // enabled ones, in the order they were enabled
    bool warnedSeveralListeners_ = false;
};

}  // namespace quarn::rt
