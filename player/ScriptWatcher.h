#pragma once
// Hot reload for `quarn-player run DIR --watch`: looks at the game's Lua and scene files every so often (wall
// clock) and, when some changed, brings them into the running game without a restart:
//   1. every changed Lua file must compile; if one does not, nothing is reloaded and the error is logged;
//   2. the modules loaded from the changed files are required again (quarn.reload); an error while they load puts
//      every old module back, so the game runs on as it was;
//   3. a changed first scene is loaded again (objects that survive scene loads stay; a scene that does not load
//      leaves the old one);
//   4. the game's hook lbind_quarn.OnReload(changes) runs, to carry state from the old modules to the new ones.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quarn::rt {
class Engine;
class SceneLoader;
}  // namespace quarn::rt

namespace quarn::player {

class ScriptWatcher {
public:
    // `game`: the game directory; `firstScene`: the scene file the game started with, relative to it (may be
    // empty); `interval`: wall-clock seconds between looks.
    ScriptWatcher(std::filesystem::path game, std::string firstScene, double interval);

    // Called between frames. Looks at the files when the interval has passed and applies what changed. Returns
    // true when something was reloaded.
    bool poll(rt::Engine& engine, rt::SceneLoader& loader);

    // The .lua and .json files, relative to the game directory, that changed since they were last taken and have
    // stayed the same since the previous scan (a file still being written waits for the next look). Scans now.
    std::vector<std::string> scan();

    // How many reloads were applied, and how many were refused because of an error.
    int reloads() const { return reloads_; }
    int refusals() const { return refusals_; }

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> stamps() const;
    bool apply(const std::vector<std::string>& changed, rt::SceneLoader& loader);

    std::filesystem::path game_;
    std::string firstScene_;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point nextLook_;
    std::map<std::string, Stamp> known_;    // as last taken
    std::map<std::string, Stamp> pending_;  // changed, as seen at the previous scan
    int reloads_ = 0;
    int refusals_ = 0;
};

}  // namespace quarn::player
