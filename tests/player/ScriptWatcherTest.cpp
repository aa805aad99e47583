// Hot reload while the player runs: games/reload is run in-process on a thread of its own with --watch at
// wall-clock pace, while the test changes its files and watches, frame by frame, what the game's tick computes.
// Every wait is on the wall clock, bounded; what is checked is the frame the change showed up in, counted from the
// frame the reload was applied before.
#include "player/ScriptWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#include "PlayerTestSupport.h"
#include "layer/engine/QuarnEngine.h"
#include "player/GameRunner.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/script/LuaState.h"

namespace quarn::player {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Frame {
    long long number;
    std::string value;  // Probe.value
    std::string scene;  // Probe.scene
};

std::string globalField(lua_State* L, const char* table, const char* field) {
    lua_getglobal(L, table);
    std::string text;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, field);
        if (lua_isstring(L, -1)) text = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return text;
}

class HotReload : public ::testing::Test {
protected:
    void SetUp() override {
        here = fs::current_path();
        game = test::copyPlayerGame("reload", "reload");
        rt::Log::setStderrEnabled(false);
        token = rt::Log::subscribe([this](const rt::LogEntry& entry) {
            std::lock_guard<std::mutex> lock(mutex);
            logs.emplace_back(lastFrame, std::string(entry.message));
        });
        PlayerOptions options;
        options.command = PlayerOptions::Command::Run;
        options.gameDirectory = game.string();
        options.realtime = true;
        options.watch = true;
        options.watchInterval = 0.02;
        options.frames = 60 * 60;  // a bound: the test stops the game long before
        options.onFrame = [this](long long frame, rt::Engine& engine) {
            Frame seen{frame, "", ""};
            if (rt::LuaState* lua = QuarnEngine::luaState()) {
                seen.value = globalField(lua->raw(), "Probe", "value");
                seen.scene = globalField(lua->raw(), "Probe", "scene");
            }
            std::lock_guard<std::mutex> lock(mutex);
            lastFrame = frame;
            frames.push_back(seen);
            if (stop) engine.requestQuit(0);
        };
        player = std::thread([this, options] { code = runGame(options); });
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        player.join();
        rt::Log::unsubscribe(token);
        rt::Log::setStderrEnabled(true);
        fs::current_path(here);
        fs::remove_all(game);
    }

    // Waits (at most 10 s of wall clock) until `done` holds for what has been recorded.
    bool waitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (done()) return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // The frame number before which a log line containing `text` was written (the last frame run then), or -1.
    long long loggedAt(const std::string& text) {
        for (const auto& [frame, message] : logs)
            if (message.find(text) != std::string::npos) return frame;
        return -1;
    }
    long long firstFrame(const std::function<bool(const Frame&)>& match) {
        for (const Frame& f : frames)
            if (match(f)) return f.number;
        return -1;
    }
    void write(const std::string& file, const std::string& text) {
        // A new size as well as a new time, so that a coarse file clock cannot hide the change.
        std::ofstream(game / file, std::ios::trunc) << text << "\n-- " << ++edits << "\n";
    }

    fs::path here, game;
    std::thread player;
    std::mutex mutex;
    std::vector<Frame> frames;
    std::vector<std::pair<long long, std::string>> logs;
    long long lastFrame = 0;
    bool stop = false;
    int code = -1;
    int token = 0;
    int edits = 0;
};

const char* kProbeTwo = R"(local M = { count = 0 }
function M.value()
    M.count = M.count + 1
    return "two:" .. M.count
end
return M)";

TEST_F(HotReload, AChangedModuleTakesOverWithinTwoFramesKeepingWhatTheHookKeeps) {
    ASSERT_TRUE(waitFor([&] { return !frames.empty() && frames.back().value.rfind("one:", 0) == 0; }));
    write("scripts/probe.lua", kProbeTwo);
    ASSERT_TRUE(waitFor([&] { return frames.back().value.rfind("two:", 0) == 0; })) << "the new module never ran";
    std::lock_guard<std::mutex> lock(mutex);
    const long long reloaded = loggedAt("reload: required again: probe");
    ASSERT_GT(reloaded, 0);
    const long long shown = firstFrame([](const Frame& f) { return f.value.rfind("two:", 0) == 0; });
    EXPECT_GE(shown, reloaded + 1);
    EXPECT_LE(shown, reloaded + 2) << "reloaded after frame " << reloaded << ", seen in frame " << shown;
    // The hook carried the count over: the new module counts on from the old one's last value.
    const Frame& before = frames[static_cast<std::size_t>(shown - 2)];
    const Frame& after = frames[static_cast<std::size_t>(shown - 1)];
    EXPECT_EQ(std::stoi(after.value.substr(4)), std::stoi(before.value.substr(4)) + 1)
        << before.value << " then " << after.value;
}

TEST_F(HotReload, ABrokenScriptLeavesTheOldOneRunning) {
    struct Case {
        const char* what;
        const char* script;
        const char* logged;
    };
    const Case cases[] = {
        {"a syntax error", "local M = {\nfunction M.value() return 'broken' end", "reload refused, the game runs on unchanged"},
        {"an error while the module loads", "error('not today')\nreturn {}", "reload failed, the old modules stay"},
    };
    ASSERT_TRUE(waitFor([&] { return !frames.empty() && frames.back().value.rfind("one:", 0) == 0; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("scripts/probe.lua", c.script);
        ASSERT_TRUE(waitFor([&] { return loggedAt(c.logged) >= 0; })) << "no error was logged";
        long long at = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            at = loggedAt(c.logged);
        }
        // Some frames after the refusal, the old module still answers, counting on.
        ASSERT_TRUE(waitFor([&] { return lastFrame >= at + 5; }));
        std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t i = static_cast<std::size_t>(at); i < frames.size(); ++i)
            EXPECT_EQ(frames[i].value.rfind("one:", 0), 0u) << "frame " << frames[i].number << ": " << frames[i].value;
        logs.clear();
    }
    // A good version afterwards is taken as usual.
    write("scripts/probe.lua", kProbeTwo);
    EXPECT_TRUE(waitFor([&] { return frames.back().value.rfind("two:", 0) == 0; }));
}

TEST_F(HotReload, AChangedSceneFileIsLoadedAgainAndABrokenOneLeavesTheOld) {
    ASSERT_TRUE(waitFor([&] { return !frames.empty() && frames.back().scene == "First"; }));
    std::ofstream(game / "scenes/main.json", std::ios::trunc) << R"({ "objects": [ { "name": "Main", "comp)";
    ASSERT_TRUE(waitFor([&] { return loggedAt("reload of the scene refused, the old one stays") >= 0; }));
    ASSERT_TRUE(waitFor([&] { return lastFrame >= loggedAt("reload of the scene refused") + 3; }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(frames.back().scene, "First");
    }
    std::ofstream(game / "scenes/main.json", std::ios::trunc) << R"({
  "objects": [
    { "name": "Main", "components": [ { "class": "Main" } ] },
    { "name": "Board", "children": [ { "name": "Second", "components": [] } ] }
  ]
})";
    ASSERT_TRUE(waitFor([&] { return frames.back().scene == "Second"; })) << "the new scene never showed";
    std::lock_guard<std::mutex> lock(mutex);
    const long long reloaded = loggedAt("reload: scene scenes/main.json loaded again");
    ASSERT_GT(reloaded, 0);
    const long long shown = firstFrame([](const Frame& f) { return f.scene == "Second"; });
    EXPECT_LE(shown, reloaded + 2) << "reloaded after frame " << reloaded << ", seen in frame " << shown;
    EXPECT_EQ(frames.back().value.rfind("one:", 0), 0u) << "the script host survived the scene load";
}

}  // namespace
}  // namespace quarn::player
