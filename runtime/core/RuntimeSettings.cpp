/*
 * Converts platform values to names and back, and turns the C allocator's counters into byte
 * totals; it keeps no state beyond a constant lookup table.
 */
#include "runtime/core/RuntimeSettings.h"

#include <malloc.h>

#include <cctype>

namespace quarn::rt {

const char* platformName(Platform p) noexcept {
    switch (p) {
        case Platform::MacEditor: return "MacEditor";
        case Platform::MacPlayer: return "MacPlayer";
        case Platform::WindowsPlayer: return "WindowsPlayer";
        case Platform::WindowsEditor: return "WindowsEditor";
        case Platform::IPhonePlayer: return "IPhonePlayer";
        case Platform::AndroidPlayer: return "AndroidPlayer";
        case Platform::LinuxDesktop: return "LinuxDesktop";
        case Platform::Other: return "Other";
    }
    return "Other";
}

// Matching ignores case, so each string platformName returns parses back to its value; `out` is
// left untouched on failure.
bool parsePlatform(const std::string& text, Platform& out) {
    std::string t;
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char c : text) t.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    struct Row { const char* name; Platform p; };
    static const Row rows[] = {
        {"android", Platform::AndroidPlayer}, {"androidplayer", Platform::AndroidPlayer},
        {"ios", Platform::IPhonePlayer},      {"iphoneplayer", Platform::IPhonePlayer},
        {"win", Platform::WindowsPlayer},     {"windows", Platform::WindowsPlayer},
        {"windowsplayer", Platform::WindowsPlayer}, {"windowseditor", Platform::WindowsEditor},
        {"macos", Platform::MacPlayer},       {"macplayer", Platform::MacPlayer},
        {"maceditor", Platform::MacEditor},   {"linux", Platform::LinuxDesktop},
        {"linuxdesktop", Platform::LinuxDesktop}, {"other", Platform::Other},
    };
    for (const Row& r : rows) {
        if (t == r.name) {
            out = r.p;
            return true;
        }
    }
    return false;
}

MemoryStats currentMemoryStats() {
    struct mallinfo2 info = mallinfo2();
    MemoryStats s;
    // mallinfo2 counts mmapped blocks apart from the arena, so hblkhd joins both sums: arena 1000,
    // uordblks 600, fordblks 400 and hblkhd 5000 give 5600 allocated, 6000 reserved and 400
    // unused.
    s.allocated = info.uordblks + info.hblkhd;
    s.reserved = info.arena + info.hblkhd;
    s.unusedReserved = info.fordblks;
    return s;
}

}  // namespace quarn::rt
