#pragma once
// Numbers as the picker wheel's labels show them: decimal integers written without padding and read the way the
// scripts' int parsing reads them (surrounding white space and one leading sign allowed, nothing else).
#include <charconv>
#include <cstddef>
#include <string_view>

namespace quarn::detail {

// Room for any int in decimal.
struct DecimalBuffer {
    char chars[12];
    std::size_t length = 0;
    std::string_view view() const noexcept { return {chars, length}; }
};

inline DecimalBuffer formatDecimal(int value) noexcept {
    DecimalBuffer b;
    b.length = static_cast<std::size_t>(std::to_chars(b.chars, b.chars + sizeof b.chars, value).ptr - b.chars);
    return b;
}

inline bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// False for anything but an optionally signed decimal integer in the int range.
inline bool parseDecimal(std::string_view text, int& out) noexcept {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace quarn::detail
