/*
 * Makes audio clips from WAV or Ogg Vorbis data. load() checks the file, reads it whole and passes
 * the bytes to loadFromMemory(), which picks a decoder by the leading bytes and builds the clip
 * from the decoded samples. These expected failures return null with a reason in the optional
 * error string. The samples sit in a shared, constant block, so clips can share them without
 * copying.
 */
#include "runtime/audio/AudioClip.h"

#include "runtime/audio/internal/AudioDecoders.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quarn::rt {
namespace {

// Larger files are refused before reading: nothing a game plays is this big, and it bounds memory use.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The length is compared first, so short data is not read past its end and a null pointer with
// size 0 is never touched.
bool startsWith(const std::uint8_t* data, std::size_t size, const char* magic) {
    std::size_t n = std::strlen(magic);
    return size >= n && std::memcmp(data, magic, n) == 0;
}

// Closes the file on every way out of load(), early returns included.
struct FileCloser {
    std::FILE* f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : data_(std::make_shared<const AudioSampleData>(channels, sampleRate, std::move(samples),
                                                    "AudioClip '" + name + "'")) {
    setName(name);
}

AudioClip::AudioClip(std::string name, std::shared_ptr<const AudioSampleData> data) : data_(std::move(data)) {
    // Tests the member, since the parameter was emptied by the move.
    if (!data_) throw std::invalid_argument("AudioClip '" + name + "': no sample data given");
    setName(name);
}

std::unique_ptr<AudioClip> AudioClip::loadFromMemory(const void* data, std::size_t size, const std::string& name,
                                                     std::string* error) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Null data counts as empty whatever size was passed, and ends in the "it is empty" reason.
    if (bytes == nullptr) size = 0;
    audio_detail::DecodedAudio decoded;
    std::string reason;
    bool ok;
    // The content decides, not the file name: a WAV file named door.ogg still goes to the WAV
    // decoder.
    if (startsWith(bytes, size, "RIFF")) {
        ok = audio_detail::decodeWav(bytes, size, decoded, reason);
    } else if (startsWith(bytes, size, "OggS")) {
        ok = audio_detail::decodeOggVorbis(bytes, size, decoded, reason);
    } else if (size == 0) {
        ok = false;
        reason = "it is empty";
    } else {
        ok = false;
        reason = "it is neither a WAV nor an Ogg Vorbis file";
    }
    if (!ok) {
        setError(error, "cannot load audio clip '" + name + "': " + reason);
        return nullptr;
    }
    return std::make_unique<AudioClip>(name, decoded.channels, decoded.sampleRate, std::move(decoded.samples));
}

std::unique_ptr<AudioClip> AudioClip::load(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    fs::file_status status = fs::status(p, ec);
    if (ec || !fs::exists(status)) {
        setError(error, "cannot load audio clip '" + path + "': the file does not exist");
        return nullptr;
    }
    // Refuses directories and devices, for which a size and a single read would have no dependable
    // meaning.
    if (!fs::is_regular_file(status)) {
        setError(error, "cannot load audio clip '" + path + "': it is not a regular file");
        return nullptr;
    }
    std::uintmax_t size = fs::file_size(p, ec);
    if (ec) {
        setError(error, "cannot load audio clip '" + path + "': " + ec.message());
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        setError(error, "cannot load audio clip '" + path + "': the file is larger than 1 GiB");
        return nullptr;
    }
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (file.f == nullptr) {
        setError(error, "cannot load audio clip '" + path + "': " + std::strerror(errno));
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and goes on to loadFromMemory(), which gives the reason. A
    // short read, as when the file shrank after it was measured, fails below instead of decoding a
    // partly filled buffer.
    std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.f);
    if (got != bytes.size()) {
        setError(error, "cannot load audio clip '" + path + "': reading it failed after " + std::to_string(got) +
                            " of " + std::to_string(bytes.size()) + " bytes");
        return nullptr;
    }
    // The full path serves as the name while decoding, so that errors show it. Only a loaded clip
    // gets the short name: "sounds/door.ogg" becomes "door".
    std::unique_ptr<AudioClip> clip = loadFromMemory(bytes.data(), bytes.size(), path, error);
    if (clip) clip->setName(p.stem().string());
    return clip;
}

}  // namespace quarn::rt
