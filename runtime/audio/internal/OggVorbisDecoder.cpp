// Ogg Vorbis through the reference decoder (libvorbisfile) reading from memory. Damaged files are common in
// downloaded content, and this decoder is the one that has been fuzzed for years; the decoder we used before
// wrote out of bounds on some of them.

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/internal/AudioDecoders.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quarn::rt::audio_detail {
namespace {

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

std::size_t readCallback(void* into, std::size_t itemSize, std::size_t items, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    if (itemSize == 0) return 0;
    std::size_t wanted = itemSize * items;
    if (items != 0 && wanted / items != itemSize) wanted = r->size;  // overflow: as much as there is
    std::size_t n = std::min(wanted, r->size - r->at);
    n -= n % itemSize;
    if (n > 0) std::memcpy(into, r->data + r->at, n);
    r->at += n;
    return n / itemSize;
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<ogg_int64_t>(r->at); break;
        case SEEK_END: base = static_cast<ogg_int64_t>(r->size); break;
        default: return -1;
    }
    ogg_int64_t to = base + offset;
    if (offset > 0 && to < base) return -1;
    if (to < 0 || to > static_cast<ogg_int64_t>(r->size)) return -1;
    r->at = static_cast<std::size_t>(to);
    return 0;
}

long tellCallback(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

const char* openErrorText(int code) {
    switch (code) {
        case OV_EREAD: return "reading it failed";
        case OV_ENOTVORBIS: return "it is an Ogg stream without Vorbis audio";
        case OV_EVERSION: return "its Vorbis version is not supported";
        case OV_EBADHEADER: return "its Vorbis headers are invalid";
        case OV_EFAULT: return "the decoder failed on it (the file is probably damaged)";
        default: return "it is not a valid Ogg Vorbis stream";
    }
}

struct FileCloser {
    OggVorbis_File* f;
    ~FileCloser() { ov_clear(f); }
};

}  // namespace

bool decodeOggVorbis(const std::uint8_t* data, std::size_t size, DecodedAudio& out, std::string& reason) {
    MemoryReader reader{data, size};
    ov_callbacks callbacks{&readCallback, &seekCallback, nullptr, &tellCallback};
    OggVorbis_File file;
    if (int error = ov_open_callbacks(&reader, &file, nullptr, 0, callbacks); error != 0) {
        // ov_open_callbacks clears what it set up itself when it fails.
        reason = openErrorText(error);
        return false;
    }
    FileCloser closer{&file};
    vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels <= 0) {
        reason = "its Vorbis header declares zero channels";
        return false;
    }
    if (info->channels > AudioClip::kMaxChannels) {
        reason = "it has " + std::to_string(info->channels) + " channels; only mono and stereo are supported";
        return false;
    }
    if (info->rate <= 0 || info->rate > AudioClip::kMaxSampleRate) {
        reason = "its sample rate " + std::to_string(info->rate) + " Hz is outside 1.." +
                 std::to_string(AudioClip::kMaxSampleRate) + " Hz";
        return false;
    }
    const int channels = info->channels;
    const long rate = info->rate;

    // The stream's own length (from its last page) is not trusted: a damaged file can claim anything. Decode
    // block by block into the output, and stop at the first hole: a chained stream whose later links change
    // the channel count or rate would not fit one clip.
    std::vector<float>& samples = out.samples;
    samples.clear();
    int section = 0;
    int firstSection = -1;
    bool damaged = false;
    for (;;) {
        float** pcm = nullptr;
        long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == OV_HOLE) {
            damaged = true;  // a gap in the data; the decoder resynchronises on the next page
            continue;
        }
        if (frames < 0) {
            damaged = true;
            break;
        }
        if (frames == 0) break;
        if (firstSection < 0) firstSection = section;
        if (section != firstSection) {
            vorbis_info* link = ov_info(&file, section);
            if (link == nullptr || link->channels != channels || link->rate != rate) break;
        }
        const std::size_t used = samples.size();
        if (used + static_cast<std::size_t>(frames) * channels > AudioClip::kMaxSamples) {
            reason = "it decodes to more than " + std::to_string(AudioClip::kMaxSamples) + " samples";
            return false;
        }
        samples.resize(used + static_cast<std::size_t>(frames) * channels);
        float* dst = samples.data() + used;
        for (long f = 0; f < frames; ++f) {
            for (int c = 0; c < channels; ++c) {
                float s = pcm[c][f];
                *dst++ = std::isfinite(s) ? s : 0.0f;
            }
        }
    }
    samples.shrink_to_fit();
    if (samples.empty()) {
        reason = damaged ? "its Vorbis stream is damaged" : "it contains no audio";
        return false;
    }
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    return true;
}

}  // namespace quarn::rt::audio_detail
