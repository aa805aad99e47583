#include "layer/engine/QuarnEnginePlatform.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quarn {

QuarnEnginePlatform QuarnEnginePlatform::forPlatform(const rt::RuntimeSettings& settings) {
    using rt::Platform;
    switch (settings.platform) {
        case Platform::MacEditor:
        case Platform::MacPlayer:
            return {"macOS", "./write/", "./", false, false};
        case Platform::WindowsPlayer:
        case Platform::WindowsEditor:
            return {"win", "./write/", "./", false, true};
        case Platform::IPhonePlayer:
            return {"iOS", settings.persistentDataPath, settings.streamingAssetsPath, true, false};
        case Platform::AndroidPlayer:
            return {"android", settings.persistentDataPath, settings.dataPath, true, false};
        case Platform::LinuxDesktop:
            // The desktop the product is developed on behaves like the other desktops.
            return {"linux", "./write/", "./", false, false};
        case Platform::Other:
            break;
    }
    throw std::runtime_error("unknow platform.");
}

void QuarnEnginePlatform::removeDirectoryTree(const std::string& directory) {
    namespace fs = std::filesystem;
    // No trailing '/': with one, a link named like the directory would be resolved and its target emptied.
    fs::path path(directory);
    if (!path.has_filename()) path = path.parent_path();
    std::error_code error;
    fs::file_status own = fs::symlink_status(path, error);
    if (own.type() == fs::file_type::not_found) return;
    if (error)
        throw std::runtime_error("cannot inspect \"" + path.string() + "\": " + error.message());
    // Only a directory (or a link standing for one) is the starter folder; a file of that name is left alone.
    bool isDirectory = fs::is_directory(own) || (fs::is_symlink(own) && fs::is_directory(fs::status(path, error)));
    if (!isDirectory) return;
    // remove_all removes links as links and does not descend through them.
    fs::remove_all(path, error);
    if (error)
        throw std::runtime_error("cannot delete \"" + path.string() + "\": " + error.message() +
                                 "; check the permissions of the game's write folder");
}

}  // namespace quarn
