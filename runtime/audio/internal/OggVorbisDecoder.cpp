// Ogg Vorbis through stb_vorbis, linked from Debian's libstb (which compiles the decoder in); only its
// declarations are included here.

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/internal/AudioDecoders.h"

#include <climits>
#include <cmath>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace quarn::rt::audio_detail {
namespace {

const char* vorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem: return "decoding it needs more than 64 MiB of setup memory; the file is probably damaged";
        case VORBIS_feature_not_supported: return "it uses a Vorbis feature the decoder does not support (floor 0)";
        case VORBIS_too_many_channels: return "it has more channels than the decoder supports";
        case VORBIS_unexpected_eof: return "the file is truncated";
        case VORBIS_invalid_setup: return "its Vorbis setup header is invalid";
        case VORBIS_invalid_stream: return "its Vorbis stream is invalid";
        case VORBIS_missing_capture_pattern: return "it is not an Ogg stream (no OggS capture pattern)";
        case VORBIS_invalid_stream_structure_version: return "its Ogg stream structure version is unknown";
        case VORBIS_continued_packet_flag_invalid: return "its Ogg pages are out of order";
        case VORBIS_incorrect_stream_serial_number: return "it mixes pages of several Ogg streams";
        case VORBIS_invalid_first_page: return "its first Ogg page is not a Vorbis header";
        case VORBIS_bad_packet_type: return "it holds an unexpected Vorbis packet type";
        case VORBIS_cant_find_last_page: return "its last Ogg page cannot be found";
        case VORBIS_ogg_skeleton_not_supported: return "it is an Ogg skeleton stream, which is not supported";
        default: return "it is not a valid Ogg Vorbis stream";
    }
}

constexpr std::size_t kFirstArenaBytes = std::size_t{256} << 10;
constexpr std::size_t kMaxArenaBytes = std::size_t{64} << 20;

struct VorbisCloser {
    stb_vorbis* v;
    ~VorbisCloser() { stb_vorbis_close(v); }
};

}  // namespace

bool decodeOggVorbis(const std::uint8_t* data, std::size_t size, DecodedAudio& out, std::string& reason) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        reason = "it is larger than 2 GiB";
        return false;
    }
    // The decoder works inside a memory block of ours instead of the heap: its setup code returns early on
    // damaged headers without freeing what it took, which would leak on every bad file, and a damaged codebook can
    // ask for many megabytes. A stream that needs more than the block grows it, up to a bound.
    std::unique_ptr<char[]> arena;
    stb_vorbis* v = nullptr;
    int error = 0;
    for (std::size_t bytes = kFirstArenaBytes;; bytes *= 4) {
        arena.reset(new char[bytes]);
        stb_vorbis_alloc alloc{arena.get(), static_cast<int>(bytes)};
        v = stb_vorbis_open_memory(data, static_cast<int>(size), &error, &alloc);
        if (v != nullptr || error != VORBIS_outofmem || bytes >= kMaxArenaBytes) break;
    }
    if (v == nullptr) {
        reason = vorbisErrorText(error);
        return false;
    }
    VorbisCloser closer{v};
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels <= 0) {
        reason = "its Vorbis header declares zero channels";
        return false;
    }
    if (info.channels > AudioClip::kMaxChannels) {
        reason = "it has " + std::to_string(info.channels) + " channels; only mono and stereo are supported";
        return false;
    }
    if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(AudioClip::kMaxSampleRate)) {
        reason = "its sample rate " + std::to_string(info.sample_rate) + " Hz is outside 1.." +
                 std::to_string(AudioClip::kMaxSampleRate) + " Hz";
        return false;
    }

    const int channels = info.channels;
    // Decode straight into the output, growing it a block at a time; the stream's own length (from its last
    // page) is not trusted because a damaged file can claim anything.
    constexpr int kBlockFrames = 4096;
    std::vector<float>& samples = out.samples;
    samples.clear();
    std::size_t used = 0;
    for (;;) {
        if (used + static_cast<std::size_t>(kBlockFrames) * channels > AudioClip::kMaxSamples) {
            reason = "it decodes to more than " + std::to_string(AudioClip::kMaxSamples) + " samples";
            return false;
        }
        samples.resize(used + static_cast<std::size_t>(kBlockFrames) * channels);
        int frames = stb_vorbis_get_samples_float_interleaved(v, channels, samples.data() + used,
                                                              kBlockFrames * channels);
        if (frames <= 0) break;
        used += static_cast<std::size_t>(frames) * channels;
    }
    samples.resize(used);
    samples.shrink_to_fit();
    for (float& s : samples) {
        if (!std::isfinite(s)) s = 0.0f;
    }
    if (used == 0) {
        int late = stb_vorbis_get_error(v);
        reason = late != VORBIS__no_error ? vorbisErrorText(late) : "it contains no audio";
        return false;
    }
    out.channels = channels;
    out.sampleRate = static_cast<int>(info.sample_rate);
    return true;
}

}  // namespace quarn::rt::audio_detail
