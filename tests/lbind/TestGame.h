#pragma once
// A throw-away game: a temporary folder with a writable and a read-only root, plus a record of what the core
// logged, for starting the real core library in tests.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace quarn::test {

class TestGame {
public:
    enum class Root { Write, Readonly };

    TestGame();
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    void write(Root root, const std::string& relativePath, const std::string& text) const;
    // A bootstrap.xml in the read-only root running `scripts/main.lua` (with `mainScript`) and ticking `tick`.
    void writeSimple(const std::string& mainScript, const std::string& tick = "Game.Tick") const;

    std::string writeRoot() const;     // with a trailing '/'
    std::string readonlyRoot() const;  // with a trailing '/'
    const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path directory_;
};

// Everything the core logged since the last clear, through the host's log handler.
struct LoggedMessage {
    int level;
    std::string text;
};
std::vector<LoggedMessage>& coreLog();
void captureCoreLog(int level, const char* message);
// True when some message at `level` contains `part`.
bool coreLogged(int level, const std::string& part);
std::string coreLogText();

// Lua globals, read from the test after the core has run.
double globalNumber(lua_State* L, const char* name);
std::string globalString(lua_State* L, const char* name);
bool globalIsNil(lua_State* L, const char* name);

}  // namespace quarn::test
