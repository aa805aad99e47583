#pragma once
// Shared by the player's in-process tests: a private copy of a game folder, and the environment that lets a test
// program find the native core and the shared Lua modules (the player finds them beside itself).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace quarn::test {

inline std::filesystem::path copyPlayerGame(const std::string& game, const std::string& as) {
    ::setenv("QUARN_LBIND_PATH", QUARN_LBIND_DIR, 1);
    ::setenv("QUARN_LUA_PATH", QUARN_LUA_DIR, 1);
    std::filesystem::path to =
        std::filesystem::current_path() / ("player-" + as + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(to);
    std::filesystem::copy(std::filesystem::path(QUARN_PLAYER_GAMES) / game, to,
                          std::filesystem::copy_options::recursive);
    return to;
}

}  // namespace quarn::test
