#pragma once
// Helpers for the audio tests: a byte builder for hand-made RIFF files (written independently of the decoder so
// the two check each other), signal generators, zero-crossing counting and per-test temporary files.

#include "runtime/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace quarn::rt::test {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void put32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF));
}

inline void putId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// One chunk: id, size, body and the pad byte an odd body needs.
inline Bytes chunk(const char* id, const Bytes& body) {
    Bytes b;
    putId(b, id);
    put32(b, static_cast<std::uint32_t>(body.size()));
    append(b, body);
    if (body.size() % 2) b.push_back(0);
    return b;
}

// A chunk header that claims `declared` bytes, followed by whatever body is given (possibly shorter).
inline Bytes chunkClaiming(const char* id, std::uint32_t declared, const Bytes& body) {
    Bytes b;
    putId(b, id);
    put32(b, declared);
    append(b, body);
    return b;
}

inline Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    for (const Bytes& c : chunks) append(body, c);
    Bytes b;
    putId(b, "RIFF");
    put32(b, static_cast<std::uint32_t>(4 + body.size()));
    putId(b, "WAVE");
    append(b, body);
    return b;
}

struct FmtFields {
    std::uint16_t tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    int blockAlign = -1;              // -1: channels * bits / 8
    std::uint16_t subFormat = 1;      // extensible only
    bool standardGuid = true;         // extensible only
    std::uint32_t declaredSize = 0;   // 0: the natural size (16, or 40 when extensible)
};

inline Bytes fmtBody(const FmtFields& f) {
    Bytes b;
    std::uint16_t align = static_cast<std::uint16_t>(f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8);
    put16(b, f.tag);
    put16(b, f.channels);
    put32(b, f.rate);
    put32(b, f.rate * align);
    put16(b, align);
    put16(b, f.bits);
    if (f.tag == 0xFFFE) {
        put16(b, 22);      // extension size
        put16(b, f.bits);  // valid bits
        put32(b, f.channels == 2 ? 3u : 4u);
        put32(b, f.subFormat);
        const std::uint8_t tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        for (std::uint8_t t : tail) b.push_back(f.standardGuid ? t : static_cast<std::uint8_t>(t ^ 0x5A));
    }
    return b;
}

inline Bytes fmtChunk(const FmtFields& f) {
    Bytes body = fmtBody(f);
    if (f.declaredSize == 0) return chunk("fmt ", body);
    return chunkClaiming("fmt ", f.declaredSize, body);
}

inline Bytes wav(const FmtFields& f, const Bytes& sampleBytes) { return riff({fmtChunk(f), chunk("data", sampleBytes)}); }

inline Bytes pcm16(const std::vector<std::int16_t>& values) {
    Bytes b;
    for (std::int16_t v : values) put16(b, static_cast<std::uint16_t>(v));
    return b;
}

inline std::shared_ptr<AudioClip> decode(const Bytes& bytes, std::string* error = nullptr) {
    // An exactly sized heap copy, so that any read past the end is caught by the address sanitizer.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size() ? bytes.size() : 1]);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    return AudioClip::loadFromMemory(copy.get(), bytes.size(), "test", error);
}

// Interleaved sine, amplitude `amp`, the same frequency on every channel.
inline std::vector<float> sine(int rate, double seconds, double freq, int channels = 1, float amp = 0.5f) {
    auto frames = static_cast<std::size_t>(std::llround(rate * seconds));
    std::vector<float> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        float v = amp * static_cast<float>(std::sin(2.0 * M_PI * freq * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) s[i * channels + c] = v;
    }
    return s;
}

// Upward zero crossings of one channel, with hysteresis so codec noise near zero does not count twice.
inline int upwardCrossings(const std::vector<float>& interleaved, int channels, int channel, float threshold = 0.05f) {
    int count = 0;
    bool low = false;
    for (std::size_t i = channel; i < interleaved.size(); i += channels) {
        float v = interleaved[i];
        if (v < -threshold) low = true;
        if (low && v > threshold) {
            ++count;
            low = false;
        }
    }
    return count;
}

inline std::vector<float> channelOf(const std::vector<float>& interleaved, int channels, int channel) {
    std::vector<float> out;
    for (std::size_t i = channel; i < interleaved.size(); i += channels) out.push_back(interleaved[i]);
    return out;
}

// A fresh directory for one test, removed with the object.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("quarn_audio_") + (info ? info->test_suite_name() : "x") + "_" +
                           (info ? info->name() : "y") + "_" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::uint32_t read32At(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace quarn::rt::test
