#pragma once
// The values the host hands to core_engine_init for the platform the engine reports, and the Windows start-up
// clean-up of the starter folder. Kept apart from QuarnEngine so the table can be read and tested on its own.
#include <string>

#include "runtime/core/RuntimeSettings.h"

namespace quarn {

struct QuarnEnginePlatform {
    std::string osType;
    std::string writePath;
    std::string readonlyPath;
    bool usePacket = false;
    bool removeStarter = false;  // delete "./write/starter/" before starting the core

    // Throws std::runtime_error("unknow platform.") for a platform without a row.
    static QuarnEnginePlatform forPlatform(const rt::RuntimeSettings& settings);

    // Deletes `directory` with everything in it when it exists. Symbolic links inside it are removed as links,
    // never followed, and a `directory` that is itself a link is removed as a link. Throws on failure.
    static void removeDirectoryTree(const std::string& directory);
};

inline constexpr const char* kStarterDirectory = "./write/starter";

}  // namespace quarn
