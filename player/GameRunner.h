#pragma once
// Runs one game directory headless: engine, registry, first scene, frame loop, quit. Returns the exit code.
#include "player/PlayerOptions.h"

namespace quarn::player {

// Exit codes besides the game's own (Application quit code): see playerUsage().
inline constexpr int kExitStrictErrors = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStartupFailed = 3;

int runGame(const PlayerOptions& options);
int writeApi(const PlayerOptions& options);
// Prints the crash report file, symbolised, to standard output.
int printCrashReport(const PlayerOptions& options);

}  // namespace quarn::player
