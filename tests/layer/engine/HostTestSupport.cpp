/*
 * Gives each host test its own working directory, log capture and engine, and lets it run Lua on
 * the host's state. The host is configured through static QuarnEngine settings, so SetUp sets the
 * class registry and TearDown clears the core library override around each test. The Lua helpers
 * ask QuarnEngine for its state on each call and therefore work only between the host's start and
 * its quit. Recorded events and the recording core's state live for the whole process, so they are
 * reset explicitly instead of with the fixture.
 */
#include "tests/layer/engine/HostTestSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <lua.hpp>

#include <fstream>
#include <stdexcept>

#include "layer/LayerModule.h"
#include "layer/engine/QuarnEngine.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/NativeCoreLibrary.h"

namespace quarn::test {

GameFolder::GameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarn-host-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own writable buffer
    // and the path is taken from it afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

GameFolder::~GameFolder() {
    std::error_code ignored;
    // Leaves the folder before deleting it, so the process does not stay in a removed directory.
    // The error_code overloads report failure without throwing, as a destructor must not throw.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void GameFolder::write(const std::string& relativePath, const std::string& text) const {
    std::filesystem::path file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void GameFolder::writeGame(const std::string& mainLua, bool withTick) const {
    write("scripts/main.lua", mainLua);
    write("bootstrap.xml", std::string("<bootstrap>\n  <scripts>\n    <script path=\"scripts/main.lua\"/>\n  </scripts>\n") +
                               (withTick ? "  <tick function=\"Game.Tick\"/>\n" : "") + "</bootstrap>\n");
}

const char* recordingCorePath() { return QUARN_RECORDING_CORE_FILE; }

RecordingCoreState& recordingCore() {
    // Loaded once and never closed, so the returned pointer stays valid for the whole process. If
    // the lambda throws, the static stays uninitialised and the next call tries again.
    static RecordingCoreState* state = [] {
        void* handle = ::dlopen(recordingCorePath(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(std::string("cannot load the recording core: ") + ::dlerror());
        auto get = reinterpret_cast<RecordingCoreStateFunction>(::dlsym(handle, kRecordingCoreStateSymbol));
        if (!get) throw std::runtime_error("the recording core lacks its state accessor");
        return get();
    }();
    return *state;
}

void HostTest::SetUp() {
    folder_ = std::make_unique<GameFolder>();
    log_ = std::make_unique<rt::LogCapture>();
    rt::NativeCoreLibrary::setSearchDirectory(QUARN_LBIND_DIR);
    QuarnEngine::setClassRegistry(rt::registryFor({&layerModule}));
    recordedEvents().clear();
}

void HostTest::TearDown() {
    // A test may end without having made an engine. One that already called quit() gets a second
    // applicationQuit here, so that call has to bear repeating.
    if (engine_) {
        engine_->applicationQuit();
        engine_.reset();
    }
    QuarnEngine::setCoreLibraryOverride({});
    // The log and the folder go after the engine, so its shutdown still runs with the capture in
    // place and inside the game folder.
    log_.reset();
    folder_.reset();
}

rt::Engine& HostTest::makeEngine(const rt::RuntimeSettings& settings) {
    engine_ = std::make_unique<rt::Engine>(settings);
    return *engine_;
}

void HostTest::useRecordingCore(bool runCallback, int initResult) {
    RecordingCoreState& core = recordingCore();
    // The state is shared by all tests in the process, so counts left by an earlier test must be
    // wiped here.
    core.inits.clear();
    core.frames = 0;
    core.destroys = 0;
    core.runCallback = runCallback;
    core.initResult = initResult;
    QuarnEngine::setCoreLibraryOverride(recordingCorePath());
}

void HostTest::useRealCore() { QuarnEngine::setCoreLibraryOverride({}); }

void HostTest::tick(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine_->tick(dt);
}

void HostTest::quit() { engine_->applicationQuit(); }

namespace {

lua_State* hostState() {
    rt::LuaState* state = QuarnEngine::luaState();
    return state ? state->raw() : nullptr;
}

int testRecord(lua_State* L) {
    recordedEvents().emplace_back(static_cast<int>(luaL_checkinteger(L, 1)), static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}

}  // namespace

std::string luaRun(const std::string& chunk) {
    lua_State* L = hostState();
    if (!L) return "error: no Lua state";
    int top = lua_gettop(L);
    std::string result;
    // A chunk that fails to load is not called. Either failure leaves one error value on the
    // stack; a table as error value has no string form and gives "error: ?".
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        result = std::string("error: ") + (message ? message : "?");
    }
    lua_settop(L, top);
    return result;
}

std::string luaValue(const std::string& expression) {
    lua_State* L = hostState();
    if (!L) return "error: no Lua state";
    int top = lua_gettop(L);
    // For the expression "1 + 1" the chunk is "return tostring(1 + 1)" and the result is "2".
    std::string chunk = "return tostring(" + expression + ")";
    std::string result;
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        result = std::string("error: ") + (message ? message : "?");
    } else {
        const char* value = lua_tostring(L, -1);
        result = value ? value : "?";
    }
    // Done only after the text was copied into result, because Lua owns the string and may free it
    // once it is off the stack.
    lua_settop(L, top);
    return result;
}

std::vector<std::pair<int, int>>& recordedEvents() {
    static std::vector<std::pair<int, int>> events;
    return events;
}

void installEventRecorder() {
    lua_State* L = hostState();
    if (!L) throw std::runtime_error("the host has no Lua state");
    lua_pushcfunction(L, &testRecord);
    lua_setglobal(L, "test_record");
}

void installRecordingDispatcher() {
    installEventRecorder();
    std::string error = luaRun("function __quarn_behaviour__event__(code, id) test_record(code, id) end");
    if (!error.empty()) throw std::runtime_error(error);
}

}  // namespace quarn::test
