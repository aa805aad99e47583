// The native core library as the host sees it: loaded through NativeCoreLibrary, started on small game folders.
#include "runtime/script/NativeCoreLibrary.h"
#include "tests/support/AllocationCounter.h"
#include "tests/lbind/TestGame.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace quarn::test {
namespace {

using rt::NativeCoreLibrary;
using Root = TestGame::Root;

// Starts the native core on throwaway game folders and checks what a host can observe: the result
// of init, the log and the globals that scripts leave behind. The tests share one core object, so
// a test has to begin with a stopped core, and the fixture destroys it after each one. The usual
// path is to write files with TestGame, call start, step frames with runFrames and read globals
// through the lua_State that the start callback recorded. That pointer is good only while the same
// VM lives, so results held in Lua are read before the core is destroyed.
NativeCoreLibrary& core() { return NativeCoreLibrary::get(); }

// What the start callback saw. The callbacks are plain functions with no parameter for user data,
// so they report through a global, which SetUp resets.
struct CallbackRecord {
    int runs = 0;
    std::thread::id thread;
    // Owned by the core and dangling once it is destroyed. A later successful start with a
    // recording callback replaces it.
    lua_State* state = nullptr;
    bool onMainLuaThread = false;
    bool coreTableVisible = false;
    bool scriptRanBefore = false;
};
CallbackRecord g_callback;
// Counts calls from Lua but lives outside the VM, so it can still be read after the VM has closed.
int g_hostCounter = 0;

// Lets a script destroy the core from inside its own tick, while the VM is still executing.
int hostDestroy(lua_State*) {
    core().destroy();
    return 0;
}

int hostCount(lua_State*) {
    ++g_hostCounter;
    return 0;
}

// The host's start callback: what a binding layer does, in small.
int recordingCallback(lua_State* L) {
    ++g_callback.runs;
    g_callback.thread = std::this_thread::get_id();
    g_callback.state = L;
    // lua_pushthread returns 1 only for the main thread of the state. It also pushes that thread,
    // hence the pop that follows.
    g_callback.onMainLuaThread = lua_pushthread(L) == 1;
    lua_pop(L, 1);
    g_callback.coreTableVisible = !globalIsNil(L, "lbind_core");
    // The test's script sets script_ran, so finding it here would mean that scripts ran before the
    // callback.
    g_callback.scriptRanBefore = !globalIsNil(L, "script_ran");
    lua_pushnumber(L, 42);
    lua_setglobal(L, "host_value");
    lua_pushcfunction(L, hostDestroy);
    lua_setglobal(L, "host_destroy");
    lua_pushcfunction(L, hostCount);
    lua_setglobal(L, "host_count");
    return 0;
}

std::string bootstrapXml(const std::vector<std::string>& scripts, const std::string& tick = "Game.Tick") {
    std::string xml = "<bootstrap>\n  <scripts>\n";
    for (const std::string& script : scripts) xml += "    <script path=\"" + script + "\"/>\n";
    xml += "  </scripts>\n";
    if (!tick.empty()) xml += "  <tick function=\"" + tick + "\"/>\n";
    return xml + "</bootstrap>\n";
}

// Keeps tests apart although they share the core: SetUp clears what earlier tests recorded, and
// TearDown stops the core even when an ASSERT has ended the test early.
class CoreEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory comes first, before this test's first call into the core, because it tells
        // where the library is looked for.
        NativeCoreLibrary::setSearchDirectory(QUARN_LBIND_DIR);
        core().setLogHandler(captureCoreLog);
        coreLog().clear();
        g_callback = {};
        g_hostCounter = 0;
    }

    void TearDown() override {
        // The core is destroyed while the log handler is still in place, so messages from the
        // shutdown are captured too.
        core().destroy();
        core().setLogHandler(nullptr);
    }

    // Returns what init returned: 0 for a refused or failed start, anything else for success. The
    // path pointers need to last only for the call, because the core keeps its own copies.
    static int start(const TestGame& game, NativeCoreLibrary::StartCallback callback = recordingCallback,
                     const char* bootstrap = "bootstrap.xml") {
        return core().init("linux", 0, game.writeRoot().c_str(), game.readonlyRoot().c_str(), bootstrap, callback, 0);
    }

    static void runFrames(int count) {
        for (int i = 0; i < count; ++i) core().onFrameRun();
    }

    // A member of the fixture outlives TearDown, so these game folders are still there while the
    // core shuts down.
    TestGame game;
};

// The script asserts host_value itself, so a callback that ran too late would already make the
// start fail.
TEST_F(CoreEngineTest, StartCallbackRunsOnceOnTheCallingThreadBeforeTheScripts) {
    game.writeSimple(R"(
        assert(host_value == 42, "the host's global is missing")
        seen_host_value = host_value
        script_ran = true
        Game = { Tick = function() end }
    )");

    // The checks below go through the recorded state, so a failed start has to end the test here.
    ASSERT_NE(start(game), 0) << coreLogText();

    EXPECT_EQ(g_callback.runs, 1);
    EXPECT_EQ(g_callback.thread, std::this_thread::get_id());
    ASSERT_NE(g_callback.state, nullptr);
    EXPECT_TRUE(g_callback.onMainLuaThread);
    EXPECT_TRUE(g_callback.coreTableVisible);
    EXPECT_FALSE(g_callback.scriptRanBefore);
    EXPECT_EQ(globalNumber(g_callback.state, "seen_host_value"), 42);

    // Further frames must not run the callback again.
    runFrames(3);
    EXPECT_EQ(g_callback.runs, 1);
}

struct StartValuesCase {
    const char* name;
    const char* osType;
    int pcEncryptConfig;
    int usePacket;
    // Whether the two root paths are passed with their final slash.
    bool trailingSlash;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const StartValuesCase& c, std::ostream* os) { *os << c.name; }

class CoreStartValuesTest : public CoreEngineTest, public ::testing::WithParamInterface<StartValuesCase> {};

// The script copies the values inside Tick rather than while it loads, so they are read only after
// the caller's buffers are gone.
TEST_P(CoreStartValuesTest, ScriptsSeeCopiesOfTheStartValuesAfterTheCallerFreedThem) {
    const StartValuesCase& c = GetParam();
    game.writeSimple(R"(
        Game = {}
        function Game.Tick()
            seen_os = lbind_core.os_type
            seen_write = lbind_core.write_path
            seen_readonly = lbind_core.readonly_path
            seen_config = lbind_core.bootstrap_config
            seen_packet = tostring(lbind_core.use_packet)
            seen_encrypt = tostring(lbind_core.pc_encrypt_confg)
        end
    )");
    std::string write = game.writeRoot();
    std::string readonly = game.readonlyRoot();
    // TestGame's roots end in a slash. Without it the path goes in as "dir/write", yet the script
    // is still expected to see "dir/write/", so the core has to add it.
    if (!c.trailingSlash) {
        write.pop_back();
        readonly.pop_back();
    }
    // The extra 1 takes in the terminating zero, which the core needs to find the end of the text.
    auto buffer = [](const std::string& text) { return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1); };
    auto* osBuffer = new std::vector<char>(buffer(c.osType));
    auto* writeBuffer = new std::vector<char>(buffer(write));
    auto* readonlyBuffer = new std::vector<char>(buffer(readonly));
    auto* configBuffer = new std::vector<char>(buffer("bootstrap.xml"));

    int started = core().init(osBuffer->data(), c.pcEncryptConfig, writeBuffer->data(), readonlyBuffer->data(),
                              configBuffer->data(), recordingCallback, c.usePacket);
    for (auto* text : {osBuffer, writeBuffer, readonlyBuffer, configBuffer}) {
        // The text is overwritten before it is freed. A core that had kept the pointer would then
        // show X's or trip a memory checker, instead of finding the old text by luck.
        std::fill(text->begin(), text->end(), 'X');
        delete text;
    }
    // Checked only after the buffers are deleted, so that a failed start does not leak them.
    ASSERT_NE(started, 0) << coreLogText();
    runFrames(1);

    lua_State* L = g_callback.state;
    EXPECT_EQ(globalString(L, "seen_os"), c.osType);
    EXPECT_EQ(globalString(L, "seen_write"), game.writeRoot());
    EXPECT_EQ(globalString(L, "seen_readonly"), game.readonlyRoot());
    EXPECT_EQ(globalString(L, "seen_config"), "bootstrap.xml");
    EXPECT_EQ(globalString(L, "seen_packet"), c.usePacket ? "true" : "false");
    EXPECT_EQ(globalString(L, "seen_encrypt"), c.pcEncryptConfig ? "true" : "false");
}

// The three cases cover both values of each flag and both spellings of the roots. A case name
// becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Values, CoreStartValuesTest,
                         ::testing::Values(StartValuesCase{"phone", "android", 0, 1, true},
                                           StartValuesCase{"desktop", "win", 1, 0, true},
                                           StartValuesCase{"roots_without_trailing_slash", "linux", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreEngineTest, CoreTableRefusesAssignmentsAndOffersTheLog) {
    // Both changing an existing key and adding a new one have to fail. pcall catches the errors,
    // since one that escaped would make the whole start fail.
    game.writeSimple(R"(
        local ok, err = pcall(function() lbind_core.os_type = "hacked" end)
        change_refused = not ok
        change_error = tostring(err)
        os_after = lbind_core.os_type
        add_refused = not pcall(function() lbind_core.extra = 1 end)
        lbind_core.log(1, "careful from the script")
        Game = { Tick = function() end }
    )");
    ASSERT_NE(start(game), 0) << coreLogText();

    lua_State* L = g_callback.state;
    lua_getglobal(L, "change_refused");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "add_refused");
    EXPECT_TRUE(lua_toboolean(L, -1));
    // Both booleans were left on the stack, each read at the top as it was pushed, and are removed
    // together.
    lua_pop(L, 2);
    EXPECT_NE(globalString(L, "change_error").find("read-only"), std::string::npos);
    EXPECT_EQ(globalString(L, "os_after"), "linux");
    EXPECT_TRUE(coreLogged(1, "careful from the script")) << coreLogText();
}

// The tick name written into the bootstrap, and a script that defines a function under that name.
struct TickCase {
    const char* name;
    const char* tick;
    const char* script;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class CoreTickTest : public CoreEngineTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(CoreTickTest, TickRunsOncePerFrameWithTheFrameNumber) {
    game.writeSimple(GetParam().script, GetParam().tick);
    ASSERT_NE(start(game), 0) << coreLogText();
    lua_State* L = g_callback.state;
    // Still 0 after the start: init resolves the tick function but does not call it.
    EXPECT_EQ(globalNumber(L, "ticks"), 0);

    runFrames(3);

    EXPECT_EQ(globalNumber(L, "ticks"), 3);
    // Frames count from 1, so the third call receives 3.
    EXPECT_EQ(globalNumber(L, "last_frame"), 3);
}

// Dotted names of one, two and three parts: a plain global, a field of a table and a field of a
// nested table.
INSTANTIATE_TEST_SUITE_P(
    Ticks, CoreTickTest,
    ::testing::Values(
        TickCase{"global_function", "Tick", "ticks = 0\nfunction Tick(frame) ticks = ticks + 1; last_frame = frame end"},
        TickCase{"table_field", "Game.Tick",
                 "ticks = 0\nGame = {}\nfunction Game.Tick(frame) ticks = ticks + 1; last_frame = frame end"},
        TickCase{"nested_tables", "Game.Loop.Tick",
                 "ticks = 0\nGame = { Loop = {} }\nfunction Game.Loop.Tick(frame) ticks = ticks + 1; last_frame = frame end"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreEngineTest, TickErrorIsLoggedWithItsTracebackAndTheNextFrameRuns) {
    game.writeSimple(R"(
        ticks = 0
        Game = {}
        local function explode() error("tick exploded") end
        function Game.Tick(frame)
            ticks = ticks + 1
            if frame == 2 then explode() end
        end
    )");
    ASSERT_NE(start(game), 0) << coreLogText();

    runFrames(3);

    // The failing frame counts as well, because ticks is raised before the error.
    EXPECT_EQ(globalNumber(g_callback.state, "ticks"), 3);
    EXPECT_TRUE(coreLogged(2, "tick function Game.Tick failed in frame 2")) << coreLogText();
    EXPECT_TRUE(coreLogged(2, "tick exploded")) << coreLogText();
    EXPECT_TRUE(coreLogged(2, "stack traceback")) << coreLogText();
    EXPECT_TRUE(coreLogged(2, "main.lua:4")) << coreLogText();
    // The message and its traceback have to arrive as one entry at level 2, not as several errors.
    int errors = 0;
    for (const LoggedMessage& message : coreLog()) errors += message.level == 2;
    EXPECT_EQ(errors, 1);
}

// A game that must not start. Every text in reasons has to appear in the log at level 2.
// callbackRuns tells how far the start got: 0 when it failed before the host callback, 1 when it
// failed after it.
struct FailureCase {
    const char* name;
    std::vector<std::tuple<Root, std::string, std::string>> files;
    const char* bootstrapName;
    std::vector<std::string> reasons;
    int callbackRuns;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CoreStartFailureTest : public CoreEngineTest, public ::testing::WithParamInterface<FailureCase> {};

// After the failure the same core has to accept frames without effect and then start a sound game,
// so nothing of the failed start may linger.
TEST_P(CoreStartFailureTest, FailedStartReturnsZeroLogsTheReasonAndLeavesTheCoreStopped) {
    const FailureCase& c = GetParam();
    // The table's files are the whole game folder; a case without files starts from an empty one.
    for (const auto& [root, path, text] : c.files) game.write(root, path, text);

    EXPECT_EQ(start(game, recordingCallback, c.bootstrapName), 0);

    for (const std::string& reason : c.reasons) EXPECT_TRUE(coreLogged(2, reason)) << reason << "\n" << coreLogText();
    EXPECT_EQ(g_callback.runs, c.callbackRuns);
    runFrames(2);  // nothing to tick, nothing to crash

    // The failed VM is gone: a good game starts afresh.
    TestGame good;
    good.writeSimple("ticks = 0\nfunction Tick() ticks = ticks + 1 end", "Tick");
    ASSERT_NE(start(good), 0) << coreLogText();
    runFrames(1);
    EXPECT_EQ(globalNumber(g_callback.state, "ticks"), 1);
}

// Defines Game.Tick, the tick name that bootstrapXml writes by default, so these two together make
// a game that starts.
const std::string kMain = "scripts/main.lua";
const std::string kGameWithTick = "Game = { Tick = function() end }";

// Cases found while the bootstrap is read and its paths are checked expect no callback, and this
// includes a missing script. Cases that need the VM, such as a script error, a syntax error, an
// absent tick function or an unknown module, expect one run. Where a script path climbs out with
// '..', a valid script really exists at the target, so only the path check can stop the start.
INSTANTIATE_TEST_SUITE_P(
    Failures, CoreStartFailureTest,
    ::testing::Values(
        FailureCase{"missing_bootstrap", {}, "bootstrap.xml", {"bootstrap config \"bootstrap.xml\" not found"}, 0},
        FailureCase{"malformed_xml",
                    {{Root::Readonly, "bootstrap.xml", "<bootstrap>\n<scripts>\n</bootstrap>\n"}},
                    "bootstrap.xml",
                    {"bootstrap.xml:3: malformed XML"},
                    0},
        FailureCase{"sandbox_not_a_boolean",
                    {{Root::Readonly, "bootstrap.xml", "<bootstrap sandbox=\"yes\"/>"}},
                    "bootstrap.xml",
                    {"bootstrap.xml:1: sandbox=\"yes\" must be \"true\" or \"false\""},
                    0},
        FailureCase{"unknown_root_attribute",
                    {{Root::Readonly, "bootstrap.xml", "<bootstrap sandboxed=\"true\"/>"}},
                    "bootstrap.xml",
                    {"unknown attribute \"sandboxed\" of <bootstrap>"},
                    0},
        FailureCase{"wrong_root_element",
                    {{Root::Readonly, "bootstrap.xml", "<config/>"}},
                    "bootstrap.xml",
                    {"the root element is <config>, expected <bootstrap>"},
                    0},
        FailureCase{"missing_script",
                    {{Root::Readonly, "bootstrap.xml", bootstrapXml({"scripts/missing.lua"})}},
                    "bootstrap.xml",
                    {"bootstrap.xml:3: script \"scripts/missing.lua\" not found", "write/scripts/missing.lua",
                     "readonly/scripts/missing.lua"},
                    0},
        FailureCase{"script_path_leading_parent",
                    {{Root::Readonly, "bootstrap.xml", bootstrapXml({"../outside.lua"})},
                     {Root::Readonly, "../outside.lua", kGameWithTick}},
                    "bootstrap.xml",
                    {"script path \"../outside.lua\" is refused: '..' would leave the game folders"},
                    0},
        FailureCase{"script_path_inner_parent",
                    {{Root::Readonly, "bootstrap.xml", bootstrapXml({"scripts/../../outside.lua"})},
                     {Root::Readonly, "../outside.lua", kGameWithTick}},
                    "bootstrap.xml",
                    {"'..' would leave the game folders"},
                    0},
        FailureCase{"script_path_absolute",
                    {{Root::Readonly, "bootstrap.xml", bootstrapXml({"/etc/hostname"})}},
                    "bootstrap.xml",
                    {"script path \"/etc/hostname\" is refused: absolute paths are not allowed"},
                    0},
        FailureCase{"bootstrap_name_leaving_the_folders",
                    {{Root::Readonly, "../bootstrap.xml", bootstrapXml({})}},
                    "../bootstrap.xml",
                    {"bootstrap config \"../bootstrap.xml\" is refused"},
                    0},
        FailureCase{"unknown_element",
                    {{Root::Readonly, "bootstrap.xml", "<bootstrap><scripts><scrpt path=\"a.lua\"/></scripts></bootstrap>"}},
                    "bootstrap.xml",
                    {"unknown element <scrpt>"},
                    0},
        FailureCase{"script_without_path",
                    {{Root::Readonly, "bootstrap.xml", "<bootstrap><scripts><script/></scripts></bootstrap>"}},
                    "bootstrap.xml",
                    {"<script> needs a \"path\" attribute"},
                    0},
        FailureCase{"malformed_tick_name",
                    {{Root::Readonly, "bootstrap.xml", "<bootstrap><tick function=\"Game..Tick\"/></bootstrap>"}},
                    "bootstrap.xml",
                    {"tick function \"Game..Tick\" is not a dotted global name"},
                    0},
        FailureCase{"two_ticks",
                    {{Root::Readonly, "bootstrap.xml", "<bootstrap><tick function=\"A\"/><tick function=\"B\"/></bootstrap>"}},
                    "bootstrap.xml",
                    {"more than one <tick> element"},
                    0},
        FailureCase{"script_raises",
                    {{Root::Readonly, "bootstrap.xml", bootstrapXml({kMain})},
                     {Root::Readonly, kMain, "local x = 1\nerror(\"script exploded\")\n"}},
                    "bootstrap.xml",
                    {"script \"scripts/main.lua\" raised an error", "main.lua:2: script exploded", "stack traceback"},
                    1},
        FailureCase{"script_syntax_error",
                    {{Root::Readonly, "bootstrap.xml", bootstrapXml({kMain})}, {Root::Readonly, kMain, "local = 1\n"}},
                    "bootstrap.xml",
                    {"script \"scripts/main.lua\" cannot be loaded", "main.lua:1:"},
                    1},
        FailureCase{"tick_table_missing",
                    {{Root::Readonly, "bootstrap.xml", bootstrapXml({kMain})}, {Root::Readonly, kMain, "x = 1\n"}},
                    "bootstrap.xml",
                    {"tick function Game.Tick not found after the bootstrap scripts ran", "'Game' is nil"},
                    1},
        FailureCase{"tick_not_a_function",
                    {{Root::Readonly, "bootstrap.xml", bootstrapXml({kMain})},
                     {Root::Readonly, kMain, "Game = { Tick = 5 }\n"}},
                    "bootstrap.xml",
                    {"'Game.Tick' is a number, not a function"},
                    1},
        FailureCase{"missing_module",
                    {{Root::Readonly, "bootstrap.xml",
                      "<bootstrap><scripts><require module=\"nope\"/></scripts></bootstrap>"}},
                    "bootstrap.xml",
                    {"require(\"nope\") failed", "module 'nope' not found"},
                    1},
        FailureCase{"module_name_leaving_the_folders",
                    {{Root::Readonly, "bootstrap.xml",
                      "<bootstrap><scripts><require module=\"../x\"/></scripts></bootstrap>"}},
                    "bootstrap.xml",
                    {"module name \"../x\" is not valid"},
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

// luaL_error jumps out of the callback and does not return, so the core has to catch it.
int raisingCallback(lua_State* L) { return luaL_error(L, "host binding exploded"); }

// Asks for the shutdown while init is still on the call stack, so the start cannot simply go on
// afterwards.
int destroyingCallback(lua_State*) {
    ++g_callback.runs;
    core().destroy();
    return 0;
}

// Calls init from within init. The inner call is refused, so its roots and its callback play no
// part, and its result is left in a Lua global.
int reenteringCallback(lua_State* L) {
    ++g_callback.runs;
    lua_pushnumber(L, core().init("linux", 0, "./", "./", "bootstrap.xml", recordingCallback, 0));
    lua_setglobal(L, "nested_result");
    return 0;
}

// The text in logged is expected at level 2 even where started is true, because there the inner
// call fails while the outer one succeeds.
struct CallbackCase {
    const char* name;
    NativeCoreLibrary::StartCallback callback;
    bool started;
    std::string logged;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }

class CoreCallbackTest : public CoreEngineTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(CoreCallbackTest, StartCallbackMisbehaviourIsHandled) {
    game.writeSimple(kGameWithTick);
    // init promises only non-zero for success, so the result is reduced to a boolean before it is
    // compared.
    EXPECT_EQ(start(game, GetParam().callback) != 0, GetParam().started);
    EXPECT_TRUE(coreLogged(2, GetParam().logged)) << coreLogText();
    // A frame has to be harmless after either outcome, on a running core as on one that failed to
    // start.
    runFrames(1);
}

// Raising an error and destroying the core both make the start fail. Starting the core again costs
// only the nested call, and the outer start completes.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, CoreCallbackTest,
    ::testing::Values(CallbackCase{"raises", raisingCallback, false, "host binding exploded"},
                      CallbackCase{"destroys_the_core", destroyingCallback, false,
                                   "core_engine_destroy was called during start-up"},
                      CallbackCase{"starts_the_core_again", reenteringCallback, true, "the core is already running"}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal has to come before the callback and leave the running VM alone: runs stays 1, and
// the first state goes on ticking.
TEST_F(CoreEngineTest, SecondInitWithoutDestroyIsRefusedAndTheFirstGameRunsOn) {
    game.writeSimple("ticks = 0\nGame = {}\nfunction Game.Tick() ticks = ticks + 1 end");
    ASSERT_NE(start(game), 0) << coreLogText();
    lua_State* first = g_callback.state;

    EXPECT_EQ(start(game), 0);
    EXPECT_TRUE(coreLogged(2, "core_engine_init refused: the core is already running")) << coreLogText();
    EXPECT_EQ(g_callback.runs, 1);

    runFrames(2);
    EXPECT_EQ(globalNumber(first, "ticks"), 2);
}

// Both numbers would betray leftovers: runs would be 2 if globals survived the restart, and
// last_frame would be 6 if the frame count went on from the five earlier frames.
TEST_F(CoreEngineTest, DestroyThenInitStartsAFreshVm) {
    game.writeSimple("runs = (runs or 0) + 1\nticks = 0\nGame = {}\nfunction Game.Tick(f) ticks = ticks + 1; last_frame = f end");
    ASSERT_NE(start(game), 0) << coreLogText();
    runFrames(5);
    core().destroy();

    // This start records a new state. The pointer from the first start died with destroy and must
    // not be used again.
    ASSERT_NE(start(game), 0) << coreLogText();
    EXPECT_EQ(g_callback.runs, 2);
    EXPECT_EQ(globalNumber(g_callback.state, "runs"), 1);
    runFrames(1);
    EXPECT_EQ(globalNumber(g_callback.state, "last_frame"), 1);
}

// Nothing is started here, so two destroys and three frames make five calls on a stopped core.
// They may log one warning between them and no error.
TEST_F(CoreEngineTest, StoppedCoreIgnoresFramesAndDestroyWithOneWarning) {
    core().destroy();
    core().destroy();
    runFrames(3);

    int warnings = 0;
    for (const LoggedMessage& message : coreLog()) {
        EXPECT_NE(message.level, 2) << message.text;
        warnings += message.text.find("while the core is not running") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(CoreEngineTest, DestroyCalledFromTheTickClosesTheVmAfterTheTickReturns) {
    // The second host_count in frame 2 runs after host_destroy, so it is counted only if the VM
    // stays open until the tick has returned.
    game.writeSimple(R"(
        Game = {}
        function Game.Tick(frame)
            host_count()
            if frame == 2 then host_destroy() end
            host_count()
        end
    )");
    ASSERT_NE(start(game), 0) << coreLogText();

    runFrames(4);

    EXPECT_EQ(g_hostCounter, 4);  // two per frame for frames 1 and 2, none afterwards
    // The core has to be startable again after such a delayed shutdown. Frame numbers begin at 1
    // again, so this single frame does not reach the destroy call and adds two: 4 + 2 = 6.
    ASSERT_NE(start(game), 0) << coreLogText();
    runFrames(1);
    EXPECT_EQ(g_hostCounter, 6);
}

// The choice is made file by file: main and patched exist in both roots and come from the writable
// one, while util exists only in the read-only root and is still found. The bootstrap names no
// search directory, so modules are looked up under scripts.
TEST_F(CoreEngineTest, WritableCopiesWinForScriptsAndModules) {
    game.write(Root::Readonly, "bootstrap.xml", bootstrapXml({kMain}));
    game.write(Root::Readonly, kMain, "which_main = 'readonly'");
    game.write(Root::Write, kMain, R"(
        which_main = 'write'
        which_util = require('util').origin
        which_patched = require('patched').origin
        which_nested = require('game.config').origin
        which_package = require('ui').origin
        Game = { Tick = function() end }
    )");
    game.write(Root::Readonly, "scripts/util.lua", "return { origin = 'readonly' }");
    game.write(Root::Readonly, "scripts/patched.lua", "return { origin = 'readonly' }");
    game.write(Root::Write, "scripts/patched.lua", "return { origin = 'write' }");
    game.write(Root::Readonly, "scripts/game/config.lua", "return { origin = 'readonly' }");
    game.write(Root::Readonly, "scripts/ui/init.lua", "return { origin = 'readonly init' }");

    ASSERT_NE(start(game), 0) << coreLogText();

    lua_State* L = g_callback.state;
    EXPECT_EQ(globalString(L, "which_main"), "write");
    EXPECT_EQ(globalString(L, "which_util"), "readonly");
    EXPECT_EQ(globalString(L, "which_patched"), "write");
    EXPECT_EQ(globalString(L, "which_nested"), "readonly");
    EXPECT_EQ(globalString(L, "which_package"), "readonly init");
}

// One search directory is written with a final slash and one without, and both have to give the
// same form of path.
TEST_F(CoreEngineTest, SearchPathsFollowTheRootsAndTheSearchDirectories) {
    game.write(Root::Readonly, "bootstrap.xml", R"(<bootstrap>
        <search dir="lua"/>
        <search dir="shared/lib/"/>
        <scripts>
            <script path="lua/main.lua"/>
            <require module="helper"/>
        </scripts>
    </bootstrap>)");
    game.write(Root::Readonly, "lua/main.lua", "lua_path = package.path\nnative_path = package.cpath");
    game.write(Root::Readonly, "shared/lib/helper.lua", "helper_loaded = true");

    ASSERT_NE(start(game), 0) << coreLogText();

    const std::string w = game.writeRoot();
    const std::string r = game.readonlyRoot();
    lua_State* L = g_callback.state;
    // The order is by root, then by directory, then by pattern: 2 x 2 x 2 = 8 entries, with the
    // writable root's four first. Writable copies win because of this order.
    EXPECT_EQ(globalString(L, "lua_path"), w + "lua/?.lua;" + w + "lua/?/init.lua;" + w + "shared/lib/?.lua;" + w +
                                               "shared/lib/?/init.lua;" + r + "lua/?.lua;" + r + "lua/?/init.lua;" + r +
                                               "shared/lib/?.lua;" + r + "shared/lib/?/init.lua");
    // Native modules are looked for under lib in each root; the <search> directories do not change
    // that.
    EXPECT_EQ(globalString(L, "native_path"), w + "lib/?.so;" + r + "lib/?.so");
    // helper.lua sets this global when it runs, so the require element really loaded it through
    // the second search directory.
    EXPECT_FALSE(globalIsNil(L, "helper_loaded"));
}

// The order is the reverse of the one for scripts and modules, where the writable root wins. Both
// scripts lie in the read-only root and the two bootstraps name different ones, so the value of
// chosen shows which bootstrap was read.
TEST_F(CoreEngineTest, BootstrapIsReadFromTheReadonlyRootFirst) {
    game.write(Root::Readonly, "bootstrap.xml", bootstrapXml({"scripts/shipped.lua"}, ""));
    game.write(Root::Write, "bootstrap.xml", bootstrapXml({"scripts/downloaded.lua"}, ""));
    game.write(Root::Readonly, "scripts/shipped.lua", "chosen = 'shipped'");
    game.write(Root::Readonly, "scripts/downloaded.lua", "chosen = 'downloaded'");
    ASSERT_NE(start(game), 0) << coreLogText();
    EXPECT_EQ(globalString(g_callback.state, "chosen"), "shipped");
    // Needed before the second start, since init is refused while the core is running.
    core().destroy();

    TestGame onlyWritable;
    onlyWritable.write(Root::Write, "bootstrap.xml", bootstrapXml({"scripts/downloaded.lua"}, ""));
    onlyWritable.write(Root::Readonly, "scripts/downloaded.lua", "chosen = 'downloaded'");
    ASSERT_NE(start(onlyWritable), 0) << coreLogText();
    EXPECT_EQ(globalString(g_callback.state, "chosen"), "downloaded");
}

// Forwards to the VM's own allocator, counting every allocation or growth.
struct CountingAllocator {
    // The allocator the VM was created with. Blocks that exist already came from it, so frees and
    // resizes have to go on reaching it.
    lua_Alloc original = nullptr;
    void* originalData = nullptr;
    // Stays false through start-up and warm-up, so that only the measured frames are counted.
    bool counting = false;
    std::size_t allocations = 0;
};
// A global, because the VM goes on calling through it until TearDown closes the core, after the
// test body has ended.
CountingAllocator g_luaAllocator;

// A new size of 0 is a free and is not counted. A null pointer means a new block; otherwise only
// growth counts, so 16 to 32 bytes is one allocation and 32 to 16 is none.
void* countingAlloc(void* data, void* pointer, size_t oldSize, size_t newSize) {
    auto* allocator = static_cast<CountingAllocator*>(data);
    if (allocator->counting && newSize > 0 && (pointer == nullptr || newSize > oldSize)) ++allocator->allocations;
    return allocator->original(allocator->originalData, pointer, oldSize, newSize);
}

// Swaps the allocator inside the start callback, the one point where the host holds the state
// before scripts run. It does not count its run, as the test needs only the state.
int countingCallback(lua_State* L) {
    g_callback.state = L;
    g_luaAllocator.original = lua_getallocf(L, &g_luaAllocator.originalData);
    lua_setallocf(L, countingAlloc, &g_luaAllocator);
    return 0;
}

TEST_F(CoreEngineTest, SteadyStateFramesAllocateNothing) {
    // The tick only stores a number in an upvalue and creates no Lua object, so an allocation seen
    // later comes from the core's frame work.
    game.writeSimple(R"(
        Game = {}
        local last = 0
        function Game.Tick(frame) last = frame end
    )");
    // Reset before the start, because the callback fills in the original allocator during it.
    g_luaAllocator = {};
    ASSERT_NE(start(game, countingCallback), 0) << coreLogText();
    runFrames(2000);  // past JIT warm-up

    g_luaAllocator.counting = true;
    // Two counters are needed: this one watches the program's heap, while the allocator hook sees
    // the VM's own memory, which need not pass through the same place.
    startCountingAllocations();
    runFrames(1000);
    // Both counters are stopped before the first EXPECT, so the test framework's own allocations
    // are not counted.
    std::size_t heapAllocations = stopCountingAllocations();
    g_luaAllocator.counting = false;

    EXPECT_EQ(heapAllocations, 0u);
    EXPECT_EQ(g_luaAllocator.allocations, 0u);
}

}  // namespace
}  // namespace quarn::test

namespace quarn::test {
namespace {

// Content that is not the game's own runs in a VM without the libraries that reach the machine.
TEST_F(CoreEngineTest, SandboxedBootstrapStartsTheVmWithoutMachineAccess) {
    game.write(Root::Readonly, "bootstrap.xml",
               "<bootstrap sandbox=\"true\"><scripts><script path=\"scripts/main.lua\"/></scripts>"
               "<tick function=\"Game.Tick\"/></bootstrap>");
    game.write(Root::Readonly, "scripts/util.lua", "return { origin = 'util' }");
    game.write(Root::Readonly, "scripts/evil.lua", "return string.dump(function() return 1 end)");
    // The script gathers every library it can still reach instead of stopping at the first, so one
    // failure names them all. Each is tried both as a global and through require, because clearing
    // a global alone would leave the module loadable.
    game.write(Root::Readonly, "scripts/main.lua", R"(
        local gone = {}
        for _, name in ipairs({ "io", "os", "ffi", "debug", "jit", "dofile", "loadfile" }) do
            if _G[name] ~= nil then gone[#gone + 1] = name .. " is still there" end
        end
        if package.loadlib ~= nil then gone[#gone + 1] = "package.loadlib is still there" end
        for _, name in ipairs({ "ffi", "io", "os", "debug", "jit.util" }) do
            if pcall(require, name) then gone[#gone + 1] = "require('" .. name .. "') works" end
        end
        missing = table.concat(gone, ", ")
        util_origin = require("util").origin
        -- A changed search path leads nowhere new: the loader keeps the one fixed at start-up.
        package.path = "/?.lua;/etc/?"
        package.loaded.util = nil
        util_again = require("util").origin
        local bytecode = string.dump(function() return 1 end)
        bytecode_refused = load(bytecode) == nil and loadstring(bytecode) == nil
        text_loads = load("return 6 * 7")() == 42 and loadstring("return 1")() == 1
        kept = type(string.format) == "function" and type(table.concat) == "function" and
               type(math.floor) == "function" and type(coroutine.wrap) == "function" and type(bit.band) == "function"
        sandbox_flag = lbind_core.sandbox
        Game = { Tick = function() end }
    )");
    ASSERT_NE(start(game), 0) << coreLogText();
    lua_State* L = g_callback.state;
    EXPECT_EQ(globalString(L, "missing"), "");
    EXPECT_EQ(globalString(L, "util_origin"), "util");
    // The script removed util from package.loaded, so the second require had to search again and
    // did not just return the cached module.
    EXPECT_EQ(globalString(L, "util_again"), "util");
    lua_getglobal(L, "bytecode_refused");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "text_loads");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "kept");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "sandbox_flag");
    EXPECT_TRUE(lua_toboolean(L, -1));
    // The four booleans read above are still on the stack and go together.
    lua_pop(L, 4);
}

// The counterpart to the sandbox test: with the attribute set to false, even loadlib and ffi stay
// within reach. The bootstrap has no <tick> element, and the start still succeeds.
TEST_F(CoreEngineTest, TheGamesOwnBootstrapKeepsEveryLibrary) {
    game.write(Root::Readonly, "bootstrap.xml", "<bootstrap sandbox=\"false\"><scripts>"
                                                "<script path=\"scripts/main.lua\"/></scripts></bootstrap>");
    game.write(Root::Readonly, "scripts/main.lua",
               "all = io ~= nil and os ~= nil and debug ~= nil and require('ffi') ~= nil and "
               "package.loadlib ~= nil and not lbind_core.sandbox");
    ASSERT_NE(start(game), 0) << coreLogText();
    lua_getglobal(g_callback.state, "all");
    EXPECT_TRUE(lua_toboolean(g_callback.state, -1));
    lua_pop(g_callback.state, 1);
}

TEST_F(CoreEngineTest, ASandboxedScriptFileMayNotBeBytecode) {
    game.write(Root::Readonly, "bootstrap.xml", "<bootstrap sandbox=\"true\"><scripts>"
                                                "<script path=\"scripts/main.lua\"/></scripts></bootstrap>");
    // The length is given because the text ends in a zero byte, which a conversion from a plain C
    // string would drop.
    game.write(Root::Readonly, "scripts/main.lua", std::string("\x1bLJ\x02\x00", 5));
    // The file is refused while it is loaded, so the whole start fails instead of skipping the
    // script.
    EXPECT_EQ(start(game), 0);
    EXPECT_TRUE(coreLogged(2, "script \"scripts/main.lua\" cannot be loaded")) << coreLogText();
}

}  // namespace
}  // namespace quarn::test
