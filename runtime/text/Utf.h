#pragma once
// UTF-8 <-> UTF-16 conversion. Text is measured and indexed in UTF-16 code units, while scripts hand over UTF-8.
// Malformed UTF-8 (stray continuation bytes, overlong forms, truncated sequences, surrogates) becomes U+FFFD per
// bad sequence; unpaired surrogates in UTF-16 become U+FFFD in UTF-8.

#include <string>
#include <string_view>

namespace quarn::rt {

// Decodes the code point starting at byte i and moves i past it; malformed input gives U+FFFD and moves on by
// the bytes that belong to the bad sequence (at least one). i must be < utf8.size().
char32_t decodeUtf8(std::string_view utf8, std::size_t& i);

// Appends to out without clearing it, so a caller can reuse one buffer.
void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out);
void appendUtf16AsUtf8(std::u16string_view utf16, std::string& out);

inline std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  appendUtf8AsUtf16(utf8, out);
  return out;
}
inline std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  appendUtf16AsUtf8(utf16, out);
  return out;
}

constexpr bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool isSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
constexpr char32_t combineSurrogates(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

}  // namespace quarn::rt
