/*
 * Maps keys to script names and back through one table indexed by the enum value, so the names
 * must stay in the order of the Key enumerators.
 */
#include "runtime/input/Key.h"

namespace quarn::rt {

namespace {
constexpr std::string_view kNames[kKeyCount] = {
    "backspace", "delete", "enter", "tab", "escape", "left", "right",
    "up",        "down",   "home",  "end", "shift",  "control",
};
}  // namespace

std::string_view keyName(Key key) noexcept {
    const int i = int(key);
    // Key(13) is one past the last entry and gives "unknown".
    return i >= 0 && i < kKeyCount ? kNames[i] : std::string_view("unknown");
}

std::optional<Key> keyFromName(std::string_view name) noexcept {
    for (int i = 0; i < kKeyCount; ++i) {
        if (kNames[i] == name) return Key(i);
    }
    return std::nullopt;
}

}  // namespace quarn::rt
