#pragma once
// The headless back end: mixes on the frame clock like a real device and throws the sound away, keeping only
// what tests and tools need to hear it: the peak and RMS level of the latest advance, the peak since the last
// reset, and, when asked, a capture of the most recent output.

#include "runtime/audio/AudioDevice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn::rt {

class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(AudioMixer& mixer);

    // Levels over both channels of the frames mixed by the latest advance(), together with any mixed through
    // mixFrames() since the advance before it (0 when there were none).
    float lastPeak() const { return lastPeak_; }
    float lastRms() const;
    std::int64_t lastFrames() const { return lastFrames_; }
    // Highest absolute sample since construction or resetPeak().
    float peak() const { return peak_; }
    void resetPeak() { peak_ = 0.0f; }

    // Starts keeping the most recent `maxSeconds` of output (older frames are dropped), discarding any earlier
    // capture. The buffer is allocated here, so capturing adds no allocation per frame. 0 stops capturing.
    void startCapture(double maxSeconds);
    void stopCapture() { startCapture(0.0); }
    bool capturing() const { return !ring_.empty(); }
    // The captured output, oldest first, interleaved stereo.
    std::vector<float> captured() const;
    std::size_t capturedFrames() const { return ringSize_ / 2; }
    void clearCapture();

protected:
    void write(const float* interleaved, int frames) override;
    void advanced(std::int64_t frames) override;

private:
    float blockPeak_ = 0.0f;
    double blockSquares_ = 0.0;
    std::int64_t blockFrames_ = 0;
    float lastPeak_ = 0.0f;
    double lastSquares_ = 0.0;
    std::int64_t lastFrames_ = 0;
    float peak_ = 0.0f;
    std::vector<float> ring_;
    std::size_t ringStart_ = 0;
    std::size_t ringSize_ = 0;
};

}  // namespace quarn::rt
