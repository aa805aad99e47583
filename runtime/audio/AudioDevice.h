#pragma once
// Where mixed audio goes. A device pulls stereo float frames from an AudioMixer on the main thread and hands them
// to its back end (nothing, a WAV file, later a sound card) through write(). The engine drives it from the frame
// clock with advance(seconds); the device keeps the fraction of a frame left over so that any run of frame times
// mixes exactly round(total seconds * rate) frames. A back end that plays in real time (an SDL2 device) can
// instead call mixFrames() with however many frames its hardware queue is short of, and queue each block it is
// given in write(); nothing else here assumes a frame clock.

#include <cstdint>
#include <vector>

namespace quarn::rt {

class AudioMixer;

class AudioDevice {
public:
    // Largest block passed to write(); advance() and mixFrames() split longer spans into blocks of this size.
    static constexpr int kBlockFrames = 1024;
    // One advance() covers at most this many seconds; a larger step is a caller's mistake, not a frame time.
    static constexpr double kMaxAdvanceSeconds = 24.0 * 3600.0;

    // The mixer must outlive the device.
    explicit AudioDevice(AudioMixer& mixer);
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    AudioMixer& mixer() const { return mixer_; }
    int sampleRate() const;

    // Mixes the frames that fall into the next `seconds` of the frame clock and passes them on. Returns the number
    // of frames mixed. Throws std::invalid_argument for a negative, non-finite or over-long step. Allocates nothing.
    std::int64_t advance(double seconds);
    // Mixes exactly `frames` frames and passes them on, in blocks. Allocates nothing.
    void mixFrames(std::int64_t frames);

    // Frames mixed since construction, and the same in seconds of output.
    std::int64_t framesMixed() const { return framesMixed_; }
    double secondsMixed() const;

protected:
    // Receives the mixed frames in order: `frames` interleaved stereo frames, at most kBlockFrames at a time.
    virtual void write(const float* interleaved, int frames) = 0;
    // Called once at the end of every advance() with the number of frames it mixed (possibly 0).
    virtual void advanced(std::int64_t frames) {}

private:
    AudioMixer& mixer_;
    std::vector<float> block_;
    double fraction_ = 0.0;  // frames owed by the frame clock but not yet mixed, in [0, 1)
    std::int64_t framesMixed_ = 0;
};

}  // namespace quarn::rt
