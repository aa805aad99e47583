#include "player/GameSetup.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <lua.hpp>

#include "layer/engine/Main.h"
#include "layer/engine/QuarnEngine.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/NativeCoreLibrary.h"

namespace quarn::player {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// The shared modules (quarn.*) ship as lua/ beside the player in a build tree and in the installed data folder
// (QUARN_INSTALLED_LUA_DIR, relative to the player's folder) when installed.
void locateScriptLibrary() {
    const char* fromEnvironment = std::getenv("QUARN_LUA_PATH");
    if (fromEnvironment && *fromEnvironment) {
        QuarnEngine::setScriptLibraryDirectory(fs::absolute(fromEnvironment).string());
        return;
    }
    std::string here = executableDirectory();
    if (here.empty()) return;
    std::error_code error;
    fs::path beside = fs::path(here) / "lua";
    fs::path installed = (fs::path(here) / QUARN_INSTALLED_LUA_DIR).lexically_normal();
    if (fs::is_directory(beside / "quarn", error)) QuarnEngine::setScriptLibraryDirectory(beside.string());
    else if (fs::is_directory(installed / "quarn", error)) QuarnEngine::setScriptLibraryDirectory(installed.string());
}

}  // namespace

std::string executableDirectory() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

// The core library ships beside the player in a build tree, and in the installed library folder in an
// installed tree (QUARN_INSTALLED_LIBRARY_DIR, relative to the player's folder); an explicit QUARN_LBIND_PATH
// still wins.
void locateCoreLibrary() {
    locateScriptLibrary();
    const char* fromEnvironment = std::getenv("QUARN_LBIND_PATH");
    if (fromEnvironment && *fromEnvironment) return;
    std::string here = executableDirectory();
    if (here.empty()) return;
    const std::string fileName = std::string("lib") + QuarnEngine::kCoreLibraryName + ".so";
    std::error_code error;
    fs::path installed = (fs::path(here) / QUARN_INSTALLED_LIBRARY_DIR).lexically_normal();
    if (!fs::exists(fs::path(here) / fileName, error) && fs::exists(installed / fileName, error))
        here = installed.string();
    rt::NativeCoreLibrary::setSearchDirectory(here);
}

rt::RuntimeSettings settingsFor(const PlayerOptions& options, const fs::path& game) {
    rt::RuntimeSettings settings;
    settings.platform = options.platform;
    settings.screenWidth = options.screenWidth;
    settings.screenHeight = options.screenHeight;
    settings.safeAreaLeft = options.safeAreaInsets[0];
    settings.safeAreaTop = options.safeAreaInsets[1];
    settings.safeAreaRight = options.safeAreaInsets[2];
    settings.safeAreaBottom = options.safeAreaInsets[3];
    std::string root = withSlash(game.string());
    // The desktop rows use "./write/" and "./" relative to the game directory; the phone rows take these
    // engine paths instead.
    settings.persistentDataPath =
        options.persistentDirectory.empty() ? root + "write/" : withSlash(fs::absolute(options.persistentDirectory).string());
    settings.streamingAssetsPath = root;
    settings.dataPath = root;
    settings.resourceRoot = (game / "resources").string();
    switch (options.platform) {
        case rt::Platform::AndroidPlayer: settings.operatingSystem = "Android"; break;
        case rt::Platform::IPhonePlayer: settings.operatingSystem = "iOS"; break;
        case rt::Platform::WindowsPlayer:
        case rt::Platform::WindowsEditor: settings.operatingSystem = "Windows"; break;
        case rt::Platform::MacEditor:
        case rt::Platform::MacPlayer: settings.operatingSystem = "macOS"; break;
        default: break;
    }
    return settings;
}

// The first scene: the one named on the command line, else scenes/main.json, else an empty scene whose one
// object carries the start-up component.
std::string firstSceneFile(const PlayerOptions& options, const fs::path& game) {
    std::string file = options.scene;
    if (file.empty() && fs::exists(game / "scenes" / "main.json")) file = "scenes/main.json";
    return file;
}

void loadFirstScene(const PlayerOptions& options, const fs::path& game, rt::SceneLoader& loader, rt::Engine& engine) {
    std::string file = firstSceneFile(options, game);
    if (!file.empty()) {
        if (!fs::exists(game / file))
            throw std::runtime_error("the scene file " + (game / file).string() + " does not exist");
        // Named relative to the game directory, which is the working directory now.
        loader.loadScene(file);
        return;
    }
    engine.loadEmptyScene("Main");
    rt::SceneObject::create("Main")->addComponent<Main>();
}

bool callTableFunction(lua_State* L, const char* function, int arguments, int results, std::string& error) {
    lua_getfield(L, -1, function);
    lua_remove(L, -2);
    if (arguments > 0) lua_insert(L, -(arguments + 1));
    if (lua_pcall(L, arguments, results, 0) != 0) {
        error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "a non-string error";
        lua_pop(L, 1);
        return false;
    }
    return true;
}

}  // namespace quarn::player
