/*
 * Converts blocks of mixed float samples to little-endian bytes and appends them to a WAV file.
 * The constructor opens the file and writes a header with placeholder sizes, write() converts each
 * block in one reused buffer and counts the frames stored, and close() derives the real sizes from
 * that count and writes the header again over the first. file_ doubles as the open flag, so once
 * it is null both write() and close() return at once.
 */
#include "runtime/audio/WavFileAudioDevice.h"

#include "runtime/audio/AudioMixer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace quarn::rt {
namespace {

constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFu;
// PCM: RIFF header, 16-byte fmt chunk, data header. Float: the fmt chunk carries a (zero) extension size and a
// fact chunk with the frame count follows, as the format requires for non-PCM data.
constexpr std::size_t kPcmHeaderBytes = 12 + 8 + 16 + 8;
// Comes to 58 bytes against 44 for PCM. As the larger of the two it also sizes the array in
// writeHeader().
constexpr std::size_t kFloatHeaderBytes = 12 + 8 + 18 + 8 + 4 + 8;

// The put helpers move the caller's pointer forward, so consecutive calls lay out consecutive
// fields, low byte first whatever the host's byte order.
void put16(unsigned char*& p, std::uint16_t v) {
    *p++ = static_cast<unsigned char>(v & 0xFF);
    *p++ = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char*& p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) *p++ = static_cast<unsigned char>((v >> (8 * k)) & 0xFF);
}

void putId(unsigned char*& p, const char* id) {
    std::memcpy(p, id, 4);
    p += 4;
}

std::size_t headerBytes(WavSampleFormat format) {
    return format == WavSampleFormat::Int16 ? kPcmHeaderBytes : kFloatHeaderBytes;
}

std::size_t bytesPerSample(WavSampleFormat format) { return format == WavSampleFormat::Int16 ? 2 : 4; }

}  // namespace

WavFileAudioDevice::WavFileAudioDevice(AudioMixer& mixer, const std::string& path, WavSampleFormat format)
    : AudioDevice(mixer),
      path_(path),
      format_(format),
      buffer_(static_cast<std::size_t>(kBlockFrames) * AudioMixer::kChannels * bytesPerSample(format)) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        throw std::runtime_error("cannot create audio output file '" + path + "': " + std::strerror(errno));
    }
    // A constructor that throws never gets its destructor run, so the file has to be closed here.
    try {
        writeHeader(kUnknownSize, kUnknownSize);
    } catch (...) {
        std::fclose(file_);
        file_ = nullptr;
        throw;
    }
}

WavFileAudioDevice::~WavFileAudioDevice() {
    try {
        close();
    } catch (const std::exception&) {
        // Destructors cannot report; close() was the place to learn about it.
    }
    // Still open only when close() threw while rewriting the header.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

// Reads errno, so call it straight after the C call that failed.
void WavFileAudioDevice::fail(const char* doing) {
    throw std::runtime_error(std::string(doing) + " audio output file '" + path_ + "' failed: " + std::strerror(errno));
}

void WavFileAudioDevice::writeHeader(std::uint32_t dataBytes, std::uint32_t frames) {
    unsigned char header[kFloatHeaderBytes];
    unsigned char* p = header;
    const std::size_t size = headerBytes(format_);
    const std::uint16_t bits = static_cast<std::uint16_t>(8 * bytesPerSample(format_));
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(AudioMixer::kChannels * bytesPerSample(format_));
    const auto rate = static_cast<std::uint32_t>(sampleRate());
    putId(p, "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 400 data bytes of 16-bit audio give 44
    // - 8 + 400 = 436.
    put32(p, dataBytes == kUnknownSize ? kUnknownSize : static_cast<std::uint32_t>(size - 8 + dataBytes));
    putId(p, "WAVE");
    putId(p, "fmt ");
    put32(p, format_ == WavSampleFormat::Int16 ? 16 : 18);
    put16(p, format_ == WavSampleFormat::Int16 ? 1 : 3);
    put16(p, AudioMixer::kChannels);
    put32(p, rate);
    put32(p, rate * blockAlign);
    put16(p, blockAlign);
    put16(p, bits);
    if (format_ == WavSampleFormat::Float32) {
        put16(p, 0);
        putId(p, "fact");
        put32(p, 4);
        put32(p, frames);
    }
    putId(p, "data");
    put32(p, dataBytes);
    // On close this goes back over the placeholder header. format_ does not change, so the new
    // header has the same length and the samples behind it stay intact.
    if (std::fseek(file_, 0, SEEK_SET) != 0) fail("seeking in");
    if (std::fwrite(header, 1, size, file_) != size) fail("writing the header of");
}

void WavFileAudioDevice::write(const float* interleaved, int frames) {
    if (file_ == nullptr || full_) return;
    const std::size_t frameBytes = AudioMixer::kChannels * bytesPerSample(format_);
    // Keeps the RIFF size within 32 bits and below kUnknownSize: 16-bit stereo stops at
    // (4294967295 - 36) / 4 = 1073741814 frames.
    const std::int64_t maxFrames =
        static_cast<std::int64_t>((kUnknownSize - (headerBytes(format_) - 8)) / frameBytes);
    if (framesWritten_ + frames > maxFrames) {
        frames = static_cast<int>(maxFrames - framesWritten_);
        full_ = true;
    }
    const int count = frames * AudioMixer::kChannels;
    // The buffer holds one block, so frames must not exceed kBlockFrames.
    unsigned char* p = buffer_.data();
    if (format_ == WavSampleFormat::Int16) {
        for (int k = 0; k < count; ++k) {
            // Scaled by 32768 like the reader divides, so a round trip returns the value to within half a step;
            // full scale +1.0 has no 16-bit code and becomes 32767.
            long q = std::lrint(std::clamp(interleaved[k], -1.0f, 1.0f) * 32768.0f);
            auto s = static_cast<std::int16_t>(std::min(q, 32767L));
            put16(p, static_cast<std::uint16_t>(s));
        }
    } else {
        for (int k = 0; k < count; ++k) {
            // Copies the bit pattern without converting it: 1.0f is 0x3F800000 and is stored as 00
            // 00 80 3F.
            std::uint32_t u;
            std::memcpy(&u, &interleaved[k], sizeof u);
            put32(p, u);
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(p - buffer_.data());
    if (bytes > 0 && std::fwrite(buffer_.data(), 1, bytes, file_) != bytes) fail("writing");
    framesWritten_ += frames;
}

void WavFileAudioDevice::close() {
    if (file_ == nullptr) return;
    const std::size_t frameBytes = AudioMixer::kChannels * bytesPerSample(format_);
    const auto dataBytes = static_cast<std::uint32_t>(static_cast<std::uint64_t>(framesWritten_) * frameBytes);
    writeHeader(dataBytes, static_cast<std::uint32_t>(framesWritten_));
    std::FILE* f = file_;
    // Cleared before the result is checked, because fclose ends the stream even when it fails and
    // a second close would be undefined.
    file_ = nullptr;
    if (std::fclose(f) != 0) fail("closing");
}

}  // namespace quarn::rt
