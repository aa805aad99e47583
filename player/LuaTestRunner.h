#pragma once
// `quarn-player test DIR`: runs the game's Lua test files (DIR/tests/*_test.lua) inside the real host, headless,
// each file in a fresh engine with the game's first scene and bootstrap started. The harness (lua/quarn/test.lua)
// runs each test as a coroutine; whenever a test waits (frames, wait, the input helpers) real frames run.
#include <iosfwd>
#include <string>
#include <vector>

#include "player/PlayerOptions.h"

namespace quarn::player {

class LuaTestRunner {
public:
    struct Result {
        std::string file;     // the test file, relative to the game directory
        std::string name;     // describe names and the test's name, joined with " > "
        bool passed = false;
        std::string where;    // file:line of the failure (or of the test)
        std::string message;  // why it failed
        std::string trace;    // the Lua traceback of an error, when there is one
        double seconds = 0;   // simulated seconds the test ran
    };

    explicit LuaTestRunner(const PlayerOptions& options);

    // Runs every test file; prints failures and the closing "N passed, M failed" line to `out`. Returns the exit
    // code: 0 when everything passed, 1 when something failed (or no test file was found).
    int run(std::ostream& out);

    const std::vector<Result>& results() const { return results_; }

    static void writeJunit(std::ostream& out, const std::vector<Result>& results);

private:
    void runFile(const std::string& file);
    void fail(const std::string& file, const std::string& name, const std::string& where, const std::string& message);

    PlayerOptions options_;
    std::vector<Result> results_;
};

int runTests(const PlayerOptions& options);

}  // namespace quarn::player
