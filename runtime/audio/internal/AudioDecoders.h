#pragma once
// Private to the audio module: the file-format decoders behind AudioClip::load. Each one reads untrusted bytes,
// so every length it finds in the data is checked against what is really there before it is used.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::rt::audio_detail {

struct DecodedAudio {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved
};

// RIFF/WAVE. On failure returns false and sets `reason` (a phrase such as "the fmt chunk is missing").
bool decodeWav(const std::uint8_t* data, std::size_t size, DecodedAudio& out, std::string& reason);

// Ogg Vorbis through the reference decoder. Same contract as decodeWav.
bool decodeOggVorbis(const std::uint8_t* data, std::size_t size, DecodedAudio& out, std::string& reason);

}  // namespace quarn::rt::audio_detail
