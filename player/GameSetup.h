#pragma once
// What every way of running a game directory shares: where the native core and the shared Lua modules are, the
// engine settings from the command line, the first scene, and calling into the game's Lua.
#include <filesystem>
#include <string>

#include "player/PlayerOptions.h"
#include "runtime/core/RuntimeSettings.h"

struct lua_State;

namespace quarn::rt {
class Engine;
class SceneLoader;
}  // namespace quarn::rt

namespace quarn::player {

// The folder of the running executable, or empty when it cannot be read.
std::string executableDirectory();

// Points the script host at the native core library (beside the player in a build tree, in the installed library
// folder when installed) and at the shared Lua modules (lua/ beside the player, or the installed data folder).
// QUARN_LBIND_PATH and QUARN_LUA_PATH, when set, win. Call before the working directory changes.
void locateCoreLibrary();

rt::RuntimeSettings settingsFor(const PlayerOptions& options, const std::filesystem::path& game);

// The scene file the game starts with, relative to the game directory: --scene, else scenes/main.json when it
// exists; empty when neither (the player then makes an empty scene with the start-up component).
std::string firstSceneFile(const PlayerOptions& options, const std::filesystem::path& game);

// Loads the first scene (see firstSceneFile). Throws when a named scene file is missing or cannot be loaded.
void loadFirstScene(const PlayerOptions& options, const std::filesystem::path& game, rt::SceneLoader& loader,
                    rt::Engine& engine);

// Calls table[function] under lua_pcall, the table on the stack top with the call's `arguments` values under it;
// the table goes, `results` values stay. False, with the error text in `error`, when the call raised.
bool callTableFunction(lua_State* L, const char* function, int arguments, int results, std::string& error);

}  // namespace quarn::player
