#pragma once
// The three buses every sound plays on: music, sound effects and voices. Each has its own volume and fade in the
// mixer, and the music bus ducks while a voice plays.

#include <cstdint>
#include <string_view>

namespace quarn::rt {

enum class AudioBusKind : std::uint8_t { Music, Effects, Voice };
inline constexpr int kAudioBusCount = 3;

// "music", "effects", "voice": the names scripts reach the buses by.
constexpr std::string_view audioBusName(AudioBusKind kind) noexcept {
    switch (kind) {
        case AudioBusKind::Music: return "music";
        case AudioBusKind::Effects: return "effects";
        case AudioBusKind::Voice: return "voice";
    }
    return "?";
}

}  // namespace quarn::rt
