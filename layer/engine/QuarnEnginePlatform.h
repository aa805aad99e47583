#pragma once
// The values the host hands to core_engine_init for the platform the engine reports, and the Windows start-up
// clean-up of the starter folder. Kept apart from QuarnEngine so the table can be read and tested on its own.
#include <string>

#include "runtime/core/RuntimeSettings.h"

namespace quarn {

struct QuarnEnginePlatform {
    std::string os_type;
    std::string write_path;
    std::string readonly_path;
    bool use_packet = false;
    bool remove_starter = false;  // delete "./write/starter/" before starting the core

    // Throws std::runtime_error("unknow platform.") for a platform without a row.
    static QuarnEnginePlatform For(const rt::RuntimeSettings& settings);

    // Deletes `directory` with everything in it when it exists. Symbolic links inside it are removed as links,
    // never followed, and a `directory` that is itself a link is removed as a link. Throws on failure.
    static void RemoveDirectoryTree(const std::string& directory);
};

inline constexpr const char* kStarterDirectory = "./write/starter";

}  // namespace quarn
