#pragma once
// The keys a game UI reads from a keyboard: the editing and navigation keys of a text field and the two
// modifiers that change what they do. Printable characters arrive as text, not as keys, so that every
// keyboard layout and input method gives the same result.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarn::rt {

enum class Key : std::uint8_t {
    Backspace, Delete, Enter, Tab, Escape,
    Left, Right, Up, Down, Home, End,
    Shift, Control,
};
inline constexpr int kKeyCount = int(Key::Control) + 1;

// Lower-case names as the input script writes them: "backspace", "left", "shift", ...
std::string_view keyName(Key key) noexcept;
std::optional<Key> keyFromName(std::string_view name) noexcept;

}  // namespace quarn::rt
