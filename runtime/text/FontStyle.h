#pragma once
// The four faces a label can ask a font for.

#include <cstdint>

namespace quarn::rt {

enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

constexpr bool isBold(FontStyle s) { return (static_cast<unsigned>(s) & 1u) != 0; }
constexpr bool isItalic(FontStyle s) { return (static_cast<unsigned>(s) & 2u) != 0; }
constexpr FontStyle makeFontStyle(bool bold, bool italic) {
  return static_cast<FontStyle>((bold ? 1u : 0u) | (italic ? 2u : 0u));
}

}  // namespace quarn::rt
