// RIFF/WAVE reader. Walks the chunk list, keeps the first fmt and data chunks, skips everything else (LIST, fact,
// cue, ...) with their odd-size padding, and converts the sample frames to float. Chunk sizes come from the file
// and are never trusted: a chunk that claims more bytes than the file holds is cut at the end of the file, which
// also recovers WAV files whose writer died before patching the sizes.

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/internal/AudioDecoders.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace quarn::rt::audio_detail {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
// Only says that the real code sits in the sub-format GUID; parseFmt replaces it with that code.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Bytes 4..15 of every KSDATAFORMAT_SUBTYPE_* GUID; bytes 0..3 hold the plain format code.
constexpr std::uint8_t kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                             0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The read helpers build values from single bytes, so neither alignment nor host byte order
// matters. They check no bounds; the caller must have done so.
std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t read64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(read32(p)) | (static_cast<std::uint64_t>(read32(p + 4)) << 32);
}

bool isId(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Holds raw values from the file until checkFormat has accepted them; before that blockAlign may
// be zero and must not be used as a divisor.
struct Format {
    std::uint16_t code = 0;  // kFormatPcm or kFormatFloat after resolving the extensible form
    int channels = 0;
    std::uint32_t sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

std::string formatCodeName(std::uint16_t code) {
    char buf[64];
    switch (code) {
        case 0x0002: return "ADPCM (format code 0x0002)";
        case 0x0006: return "A-law (format code 0x0006)";
        case 0x0007: return "mu-law (format code 0x0007)";
        case 0x0011: return "IMA ADPCM (format code 0x0011)";
        case 0x0055: return "MP3 (format code 0x0055)";
        default: std::snprintf(buf, sizeof buf, "format code 0x%04x", code); return buf;
    }
}

// `declared` is the length the chunk claims and `available` is what the file still holds from p
// on. Both are tested, so a chunk that is too short and a file that is cut off get different
// reasons.
bool parseFmt(const std::uint8_t* p, std::uint32_t declared, std::size_t available, Format& f, std::string& reason) {
    if (declared < 16) {
        reason = "its fmt chunk is " + std::to_string(declared) + " bytes long, at least 16 are needed";
        return false;
    }
    if (available < 16) {
        reason = "the file ends inside its fmt chunk";
        return false;
    }
    std::uint16_t tag = read16(p);
    f.channels = read16(p + 2);
    f.sampleRate = read32(p + 4);
    f.blockAlign = read16(p + 12);
    f.bits = read16(p + 14);
    if (tag == kFormatExtensible) {
        if (declared < 40 || available < 40) {
            reason = "its extensible fmt chunk is shorter than the 40 bytes that hold the sub-format";
            return false;
        }
        // The container size (bits) decides the layout; the valid-bits field only says how many of them carry
        // signal, and samples are left-justified, so decoding the full container is right either way.
        const std::uint8_t* guid = p + 24;
        if (std::memcmp(guid + 4, kSubFormatTail, sizeof kSubFormatTail) != 0) {
            reason = "its extensible fmt chunk names a sub-format that is not PCM or float";
            return false;
        }
        // A code wider than 16 bits becomes 0 and is refused below. Plain truncation would turn
        // 0x00010001 into 1 and let it pass as PCM.
        tag = static_cast<std::uint16_t>(read32(guid) <= 0xFFFF ? read32(guid) : 0);
    }
    if (tag != kFormatPcm && tag != kFormatFloat) {
        reason = "it is encoded as " + formatCodeName(tag) + "; only PCM and float WAV files can be played";
        return false;
    }
    f.code = tag;
    return true;
}

// Once this returns true, bits is a whole number of bytes and blockAlign is nonzero and equals the
// real frame size. The division in decodeWav and the strides in convert depend on that.
bool checkFormat(const Format& f, std::string& reason) {
    if (f.channels == 0) {
        reason = "its fmt chunk declares zero channels";
        return false;
    }
    if (f.channels > AudioClip::kMaxChannels) {
        reason = "it has " + std::to_string(f.channels) + " channels; only mono and stereo are supported";
        return false;
    }
    if (f.sampleRate == 0 || f.sampleRate > static_cast<std::uint32_t>(AudioClip::kMaxSampleRate)) {
        reason = "its sample rate " + std::to_string(f.sampleRate) + " Hz is outside 1.." +
                 std::to_string(AudioClip::kMaxSampleRate) + " Hz";
        return false;
    }
    bool supported = f.code == kFormatPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                          : (f.bits == 32 || f.bits == 64);
    if (!supported) {
        reason = std::string("it uses ") + std::to_string(f.bits) + "-bit " + (f.code == kFormatPcm ? "PCM" : "float") +
                 " samples; supported are 8/16/24/32-bit PCM and 32/64-bit float";
        return false;
    }
    // 24-bit stereo gives 2 * (24 / 8) = 6. The width was checked first, so the division leaves no
    // remainder.
    int frameBytes = f.channels * (f.bits / 8);
    if (f.blockAlign != frameBytes) {
        reason = "its block align of " + std::to_string(f.blockAlign) + " bytes does not match " +
                 std::to_string(f.channels) + " channel(s) of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

// Clamps before narrowing, since converting a double outside float's range is undefined. NaN and
// infinities become silence.
float fromDouble(double v) {
    if (!std::isfinite(v)) return 0.0f;
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// `count` is in samples over all channels, and both p and out must have room for that many.
void convert(const Format& f, const std::uint8_t* p, std::size_t count, float* out) {
    // The sign keeps the two encodings of one width apart: 32 is integer PCM, -32 is float.
    switch (f.code == kFormatPcm ? f.bits : -f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1.0 and 255
            // becomes 127 / 128.
            for (std::size_t i = 0; i < count; ++i) out[i] = (static_cast<int>(p[i]) - 128) / 128.0f;
            break;
        case 16:
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::int16_t>(read16(p + 2 * i)) / 32768.0f;
            break;
        case 24:
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* s = p + 3 * i;
                // The three bytes go into the top of the word so that their sign bit lands in bit
                // 31; the shift back by 8 then extends the sign. FF FF FF becomes 0xFFFFFF00,
                // which is -256, and then -1.
                std::uint32_t u = (static_cast<std::uint32_t>(s[0]) << 8) | (static_cast<std::uint32_t>(s[1]) << 16) |
                                  (static_cast<std::uint32_t>(s[2]) << 24);
                out[i] = static_cast<float>((static_cast<std::int32_t>(u) >> 8) / 8388608.0);
            }
            break;
        case 32:
            // Divided as double because a float cannot hold every 32-bit integer; rounding happens
            // once, in the final cast.
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<float>(static_cast<std::int32_t>(read32(p + 4 * i)) / 2147483648.0);
            break;
        case -32:
            for (std::size_t i = 0; i < count; ++i) {
                std::uint32_t u = read32(p + 4 * i);
                float v;
                std::memcpy(&v, &u, sizeof v);
                // Finite values beyond -1..1 are kept as they are.
                out[i] = std::isfinite(v) ? v : 0.0f;
            }
            break;
        case -64:
            for (std::size_t i = 0; i < count; ++i) {
                std::uint64_t u = read64(p + 8 * i);
                double v;
                std::memcpy(&v, &u, sizeof v);
                out[i] = fromDouble(v);
            }
            break;
        default: break;  // excluded by checkFormat
    }
}

}  // namespace

// Walks the chunks first, noting where the samples lie, and checks and converts only afterwards,
// so fmt and data may come in either order.
bool decodeWav(const std::uint8_t* data, std::size_t size, DecodedAudio& out, std::string& reason) {
    if (size < 12 || !isId(data, "RIFF") || !isId(data + 8, "WAVE")) {
        reason = "it does not start with a RIFF/WAVE header";
        return false;
    }
    Format format;
    bool haveFmt = false;
    const std::uint8_t* samples = nullptr;
    std::size_t sampleBytes = 0;

    std::size_t pos = 12;
    // pos never passes size, which keeps this unsigned subtraction from wrapping.
    while (size - pos >= 8) {
        const std::uint8_t* header = data + pos;
        std::uint32_t declared = read32(header + 4);
        pos += 8;
        std::size_t available = std::min<std::size_t>(declared, size - pos);
        if (isId(header, "fmt ") && !haveFmt) {
            // Passes all the bytes left in the file, not the clipped length, because parseFmt
            // compares the declared length itself.
            if (!parseFmt(data + pos, declared, size - pos, format, reason)) return false;
            haveFmt = true;
        } else if (isId(header, "data") && samples == nullptr) {
            samples = data + pos;
            sampleBytes = available;
        }
        // Chunks are padded to an even length; the pad byte is not counted in the chunk size.
        std::uint64_t next = static_cast<std::uint64_t>(pos) + declared + (declared & 1u);
        // Summed in 64 bits so a size near 4 GiB cannot wrap and send the walk backwards. With pos
        // 44 and 5 declared bytes, next is 50. A chunk reaching the end of the file ends the walk
        // but keeps what was found.
        if (next >= size) break;
        pos = static_cast<std::size_t>(next);
    }

    if (!haveFmt) {
        reason = "it has no fmt chunk";
        return false;
    }
    if (samples == nullptr) {
        reason = "it has no data chunk";
        return false;
    }
    if (!checkFormat(format, reason)) return false;

    std::size_t frameBytes = static_cast<std::size_t>(format.blockAlign);
    std::size_t frames = sampleBytes / frameBytes;  // a partial last frame of a cut-off file is dropped
    // Ten bytes of 16-bit stereo give 10 / 4 = 2 frames and so 4 samples.
    std::size_t count = frames * static_cast<std::size_t>(format.channels);
    // Tested before the resize, as 8-bit input takes four times its size once converted to float.
    if (count > AudioClip::kMaxSamples) {
        reason = "it holds more than " + std::to_string(AudioClip::kMaxSamples) + " samples";
        return false;
    }
    // `out` is first touched here, so a failed decode leaves it unchanged. An empty data chunk is
    // no failure: it returns true with no samples.
    out.channels = format.channels;
    out.sampleRate = static_cast<int>(format.sampleRate);
    out.samples.resize(count);
    convert(format, samples, count, out.samples.data());
    return true;
}

}  // namespace quarn::rt::audio_detail
