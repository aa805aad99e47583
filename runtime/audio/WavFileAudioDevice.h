#pragma once
// Records everything the mixer produces to a WAV file, 16-bit PCM or 32-bit float, stereo at the mixer's rate.
// The header is written with "unknown length" sizes first and patched on close(), which the destructor calls; a
// file left behind by a crash is still readable to the end of its data. This backs offline capture of a headless
// run (the player's audio-out option).

#include "runtime/audio/AudioDevice.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quarn::rt {

enum class WavSampleFormat { Int16, Float32 };

class WavFileAudioDevice : public AudioDevice {
public:
    // Creates (or truncates) `path` and writes the header. Throws std::runtime_error naming the path and the
    // system's reason when the file cannot be created.
    WavFileAudioDevice(AudioMixer& mixer, const std::string& path, WavSampleFormat format = WavSampleFormat::Int16);
    // Closes the file, swallowing errors; call close() first to see them.
    ~WavFileAudioDevice() override;

    // Patches the header sizes, flushes and closes. Throws std::runtime_error on a write failure. Later advances
    // still mix (voices move on) but write nothing. Closing twice does nothing.
    void close();
    bool isOpen() const { return file_ != nullptr; }

    const std::string& path() const { return path_; }
    WavSampleFormat format() const { return format_; }
    // Frames stored in the file so far.
    std::int64_t framesWritten() const { return framesWritten_; }
    // True once the file reached the 4 GiB that a WAV header can describe; later output is dropped.
    bool full() const { return full_; }

protected:
    void write(const float* interleaved, int frames) override;

private:
    void writeHeader(std::uint32_t dataBytes, std::uint32_t frames);
    [[noreturn]] void fail(const char* doing);

    std::string path_;
    WavSampleFormat format_;
    std::FILE* file_ = nullptr;
    std::vector<unsigned char> buffer_;  // one converted block
    std::int64_t framesWritten_ = 0;
    bool full_ = false;
};

}  // namespace quarn::rt
