#pragma once
// Pieces shared by the script host's tests: a throw-away game folder that becomes the working directory, the
// recording stand-in core, an engine per test with the host shut down afterwards, and Lua probes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/RuntimeSettings.h"
#include "tests/layer/engine/RecordingCore.h"

struct lua_State;

namespace quarn::test {

// A temporary folder that is the working directory while the object lives (the desktop paths "./write/" and
// "./" are relative to it).
class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& relativePath, const std::string& text) const;
    // bootstrap.xml running scripts/main.lua (with `mainLua`) and ticking Game.Tick when main.lua defines it.
    void writeGame(const std::string& mainLua, bool withTick = true) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// The recording core's state (the library is loaded on first use).
RecordingCoreState& recordingCore();
const char* recordingCorePath();

// A fresh engine per test, the host shut down and the core library choice restored afterwards.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the engine; call once per test before anything else uses it.
    rt::Engine& makeEngine(const rt::RuntimeSettings& settings = {});
    void useRecordingCore(bool runCallback = false, int initResult = 1);
    void useRealCore();
    void tick(int frames = 1, double dt = 1.0 / 60);
    // The host's application quit, as the engine runs it.
    void quit();

    std::unique_ptr<GameFolder> folder_;
    std::unique_ptr<rt::LogCapture> log_;
    std::unique_ptr<rt::Engine> engine_;
};

// Runs `return <expression>` on the host's Lua state and returns the result as tostring() would print it
// (an error text starting with "error: " when it fails).
std::string luaValue(const std::string& expression);
// Runs a chunk on the host's Lua state; an error is returned as text (empty when it ran).
std::string luaRun(const std::string& chunk);

// Dispatcher events recorded through the native test_record(code, id), which survives the state's closing.
std::vector<std::pair<int, int>>& recordedEvents();
// Installs test_record into the host's Lua state and a dispatcher that calls it.
void installRecordingDispatcher();
// Only test_record, so a test can define its own dispatcher.
void installEventRecorder();

}  // namespace quarn::test
