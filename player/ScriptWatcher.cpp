/*
 * Polls the stamps of the game's files and brings settled changes into the running Lua state and
 * scene. poll() limits the rate, scan() compares a fresh stamps() map with known_ and pending_,
 * and apply() splits the result into scripts and .json files. Scripts are handled first, then the
 * first scene, then the finish step of quarn.reload, so a scene is loaded after the modules were
 * replaced.
 */
#include "player/ScriptWatcher.h"

#include <string>
#include <system_error>

#include <lua.hpp>

#include "layer/engine/QuarnEngine.h"
#include "player/GameSetup.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/LuaState.h"

namespace quarn::player {
namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Calls require("quarn.reload")[function] with `arguments` values from the stack top, leaving `results` values;
// false and the error text when something raised.
bool callReload(lua_State* L, const char* function, int arguments, int results, std::string& error) {
    lua_getglobal(L, "require");
    lua_pushstring(L, "quarn.reload");
    if (lua_pcall(L, 1, 1, 0) != 0) {
        error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "cannot load quarn.reload";
        // The failed call left one error value in place of the function and its argument, so this
        // pops it together with the caller's arguments.
        lua_pop(L, 1 + arguments);
        return false;
    }
    return callTableFunction(L, function, arguments, results, error);
}

void pushList(lua_State* L, const std::vector<std::string>& items) {
    lua_createtable(L, static_cast<int>(items.size()), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        lua_pushlstring(L, items[i].data(), items[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

}  // namespace

// The first stamps() call is the baseline, so files already present don't count as changes.
// Members initialise in declaration order: game_ must be set before stamps() walks it, and
// interval_ before nextLook_ adds it.
ScriptWatcher::ScriptWatcher(fs::path game, std::string firstScene, double interval)
    : game_(std::move(game)),
      firstScene_(std::move(firstScene)),
      interval_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(interval))),
      nextLook_(std::chrono::steady_clock::now() + interval_),
      known_(stamps()) {}

std::map<std::string, ScriptWatcher::Stamp> ScriptWatcher::stamps() const {
    std::map<std::string, Stamp> found;
    std::error_code error;
    fs::recursive_directory_iterator it(game_, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        // Only directories directly under the game directory are skipped; a deeper one named tests
        // is still walked. The recursion has to be switched off before the loop's increment, which
        // would otherwise step inside.
        if (it.depth() == 0 && it->is_directory(error) && (name == "write" || name == "tests" || name[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error) || !(endsWith(name, ".lua") || endsWith(name, ".json"))) continue;
        Stamp stamp;
        stamp.time = it->last_write_time(error);
        stamp.size = it->file_size(error);
        // Keys are relative with forward slashes, the form in which apply() compares them with
        // firstScene_.
        if (!error) found[path.lexically_relative(game_).generic_string()] = stamp;
        error.clear();
    }
    return found;
}

std::vector<std::string> ScriptWatcher::scan() {
    std::map<std::string, Stamp> now = stamps();
    std::vector<std::string> changed;
    std::map<std::string, Stamp> pending;
    for (const auto& [file, stamp] : now) {
        auto it = known_.find(file);
        if (it != known_.end() && it->second == stamp) continue;
        auto seen = pending_.find(file);
        // A change is reported once two scans in a row see the same stamp. A file known at 10
        // bytes and seen at 14 goes to pending; 14 again at the next scan reports it, while 20
        // makes it wait once more.
        if (seen != pending_.end() && seen->second == stamp) {
            changed.push_back(file);
            // Taken before apply() runs, so a refused file is not tried again until its stamp
            // changes.
            known_[file] = stamp;
        } else {
            pending[file] = stamp;
        }
    }
    // A deleted file is forgotten without being reported, so it counts as new if it comes back.
    for (auto it = known_.begin(); it != known_.end();) {
        if (now.count(it->first)) ++it;
        else it = known_.erase(it);
    }
    pending_ = std::move(pending);
    return changed;
}

bool ScriptWatcher::poll(rt::Engine&, rt::SceneLoader& loader) {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return false;
    nextLook_ = now + interval_;
    std::vector<std::string> changed = scan();
    if (changed.empty()) return false;
    return apply(changed, loader);
}

bool ScriptWatcher::apply(const std::vector<std::string>& changed, rt::SceneLoader& loader) {
    std::vector<std::string> scripts, scenes;
    for (const std::string& file : changed) (endsWith(file, ".lua") ? scripts : scenes).push_back(file);
    rt::LuaState* state = QuarnEngine::luaState();
    if (!state) {
        rt::Log::warning("reload: the script host is not running; " + joined(changed) + " not reloaded");
        return false;
    }
    lua_State* L = state->raw();
    const int top = lua_gettop(L);
    bool applied = false;

    if (!scripts.empty()) {
        // Everything must compile before anything is replaced: a syntax error leaves the game as it was.
        std::string refused;
        for (const std::string& file : scripts) {
            // Loading compiles without running. It leaves either the chunk or an error message, so
            // one pop fits both outcomes.
            if (luaL_loadfilex(L, (game_ / file).c_str(), "t") != 0)
                refused += std::string("\n  ") + (lua_isstring(L, -1) ? lua_tostring(L, -1) : file.c_str());
            lua_pop(L, 1);
        }
        std::string error;
        if (!refused.empty()) {
            ++refusals_;
            rt::Log::error("reload refused, the game runs on unchanged:" + refused);
        } else {
            pushList(L, scripts);
            // Three values come back: a success flag at -3, the loaded modules or the error text
            // at -2, and the skipped files at -1.
            if (!callReload(L, "modules", 1, 3, error)) {
                ++refusals_;
                rt::Log::error("reload failed, the game runs on unchanged: " + error);
            } else if (!lua_toboolean(L, -3)) {
                ++refusals_;
                rt::Log::error(std::string("reload failed, the old modules stay: ") +
                               (lua_isstring(L, -2) ? lua_tostring(L, -2) : "?"));
            } else {
                const std::string modules = lua_isstring(L, -2) ? lua_tostring(L, -2) : "";
                const std::string skipped = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
                if (!modules.empty()) rt::Log::info("reload: required again: " + modules);
                if (!skipped.empty())
                    rt::Log::warning("reload: " + skipped + " loaded by no module (bootstrap scripts run once); restart to run it");
                applied = !modules.empty();
            }
            lua_settop(L, top);
        }
    }

    std::vector<std::string> reloadedScenes;
    for (const std::string& scene : scenes) {
        // Other .json files are not loaded here; their names are only passed on to finish. A first
        // scene that fails to load is left out of that list.
        if (scene == firstScene_) {
            try {
                loader.loadScene(scene);
                rt::Log::info("reload: scene " + scene + " loaded again");
                applied = true;
            } catch (const std::exception& e) {
                ++refusals_;
                rt::Log::error(std::string("reload of the scene refused, the old one stays: ") + e.what());
                continue;
            }
        }
        reloadedScenes.push_back(scene);
    }

    // Runs when modules or the scene were replaced, or when some other .json file changed. An
    // error in finish is logged, and the reload still counts.
    if (applied || !reloadedScenes.empty()) {
        std::string error;
        pushList(L, reloadedScenes);
        if (!callReload(L, "finish", 1, 2, error)) {
            rt::Log::error("reload: " + error);
        } else if (!lua_toboolean(L, -2)) {
            rt::Log::error(std::string("reload: the game's lbind_quarn.OnReload failed: ") +
                           (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?"));
        }
        lua_settop(L, top);
        ++reloads_;
        applied = true;
    }
    return applied;
}

}  // namespace quarn::player
