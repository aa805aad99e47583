#pragma once
#include <string>

namespace quarn::rt {

// The platform the runtime reports. The player can emulate each of them; LinuxDesktop is where Quarn is developed.
enum class Platform { MacEditor, MacPlayer, WindowsPlayer, WindowsEditor, IPhonePlayer, AndroidPlayer, LinuxDesktop,
                      Other };

const char* platformName(Platform p) noexcept;
// Parses "android", "ios", "win", "macos", "linux" (and the enum names); returns false if unknown.
bool parsePlatform(const std::string& text, Platform& out);

// Runtime settings that describe the device: the reported platform, its data paths, the device model and the
// screen. Headless runs default to a 1080 × 1920 portrait phone on the Linux desktop row.
struct RuntimeSettings {
    Platform platform = Platform::LinuxDesktop;
    std::string persistentDataPath = "./write/";
    std::string streamingAssetsPath = "./";
    std::string dataPath = "./";
    std::string deviceModel = "Quarn headless";
    std::string operatingSystem = "Linux";
    std::string resourceRoot = "resources";
    int screenWidth = 1080;
    int screenHeight = 1920;
    float screenDpi = 440;
    // Insets of the screen's safe area in pixels (a notch, rounded corners): none by default.
    int safeAreaLeft = 0;
    int safeAreaTop = 0;
    int safeAreaRight = 0;
    int safeAreaBottom = 0;
    // The engine's player class on the Java side and its static field that holds the current activity.
    std::string javaPlayerClass = "com.quarn.player.QuarnPlayer";
    std::string javaActivityField = "currentActivity";
};

// Allocator statistics in bytes, taken from the C allocator.
struct MemoryStats {
    std::size_t allocated = 0;       // in use by the program
    std::size_t reserved = 0;        // obtained from the system
    std::size_t unusedReserved = 0;  // obtained but free
};
MemoryStats currentMemoryStats();

}  // namespace quarn::rt
