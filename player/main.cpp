// quarn-player: runs a game directory headless, or writes the script API reference.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "player/GameRunner.h"
#include "player/LuaTestRunner.h"
#include "player/PlayerOptions.h"
#include "player/WindowFrontEnd.h"

// Parses the arguments, then hands the options to the one function that carries out the command
// and returns its exit code. The window maker is set after parsing because the assignment replaces
// the whole options value. A bad argument prints the usage and gives kExitUsage, while an
// exception from the command itself gives kExitStartupFailed. Help that was asked for exits with
// 0, but an empty command line gives kExitUsage.
int main(int argc, char** argv) {
    using namespace quarn::player;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    PlayerOptions options;
    try {
        options = parsePlayerOptions(arguments);
        options.makeFrontEnd = &WindowFrontEnd::make;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "quarn-player: %s\n\n%s", e.what(), playerUsage());
        return kExitUsage;
    }
    try {
        switch (options.command) {
            case PlayerOptions::Command::Run: return runGame(options);
            case PlayerOptions::Command::Test: return runTests(options);
            case PlayerOptions::Command::Api: return writeApi(options);
            case PlayerOptions::Command::CrashReport: return printCrashReport(options);
            case PlayerOptions::Command::Help: std::fputs(playerUsage(), stdout); return arguments.empty() ? kExitUsage : 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarn-player: %s\n", e.what());
        return kExitStartupFailed;
    }
    return 0;
}
