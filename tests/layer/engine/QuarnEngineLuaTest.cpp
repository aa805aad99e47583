// The host started on the real native core: what scripts find after start-up, the late-update and
// physics-step forwarding, and what quit leaves.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "layer/engine/QuarnBootstrapChunks.h"
#include "layer/engine/QuarnEngine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/LuaState.h"
#include "tests/layer/engine/HostTestSupport.h"

namespace quarn::test {
namespace {

// Scripts run here on a host backed by the real native core, and the tests judge it mostly from
// inside Lua. A test normally calls start(), moves the engine on with tick(), and then reads
// script values through luaValue(), which hands them back as text, or runs statements through
// luaRun(), which gives an empty string on success and the error text otherwise. Values that must
// last from one such call to the next are kept in Lua globals. The failed-bootstrap test does its
// own set-up, because start() insists on a successful start.
class HostLuaTest : public HostTest {
protected:
    // The default script stores the argument of Game.Tick, so Game.frames tells which frame the
    // host reported last. The method returns void because gtest's ASSERT macros need that, and a
    // failed one leaves start() alone, not the calling test.
    void start(const std::string& mainLua = "Game = { frames = 0 }\nfunction Game.Tick(frame) Game.frames = frame end\n",
               const rt::RuntimeSettings& settings = {}) {
        makeEngine(settings);
        useRealCore();
        folder_->writeGame(mainLua);
        // The core choice and the game's files must be in place by now, since the core reads its
        // bootstrap during this call.
        QuarnEngine::go();
        // go() reports a failed start through lastStartError(), so the text is checked first and
        // printed as the reason.
        ASSERT_TRUE(QuarnEngine::lastStartError().empty()) << QuarnEngine::lastStartError();
        ASSERT_NE(QuarnEngine::luaState(), nullptr);
    }
};

TEST_F(HostLuaTest, ObjectInfoHasExactlyFourIntegerFieldsAndTheNativesAreGone) {
    start();
    // luaValue() takes an expression, so the statements are wrapped in a function that is called
    // at once. pairs() has no fixed order, hence the sort before joining. A value that is not a
    // whole, non-negative number returns a message instead of the list, and the comparison then
    // shows the offending key.
    EXPECT_EQ(luaValue(R"((function()
        local info = lbind_quarn.get_object_info()
        local names = {}
        for k, v in pairs(info) do
            if type(v) ~= "number" or math.floor(v) ~= v or v < 0 then return "not a count: " .. k end
            names[#names + 1] = k
        end
        table.sort(names)
        return table.concat(names, ",")
    end)())"),
              "delegateMap,funcMap,funcRefMap,objectsBackMap");
    EXPECT_EQ(luaValue("_G.__lbind__collect__"), "nil");
    EXPECT_EQ(luaValue("_G.__lbind__step_collect__"), "nil");
    EXPECT_EQ(luaValue("_G.__lbind__objects_ref_info__"), "nil");
}

TEST_F(HostLuaTest, ObjectInfoCountsFollowTheBinding) {
    start();
    rt::SceneObject* object = rt::SceneObject::create("seen by scripts");
    std::string before = luaValue("lbind_quarn.get_object_info().objectsBackMap");
    rt::LuaState& lua = *QuarnEngine::luaState();
    lua.pushObject(object);
    // Storing the object in a global pops it from the stack and keeps it referenced, so a
    // collection cannot take its entry away before the count is read.
    lua_setglobal(lua.raw(), "seen");

    EXPECT_EQ(std::stoi(luaValue("lbind_quarn.get_object_info().objectsBackMap")), std::stoi(before) + 1);
    // Two reads inside one chunk must agree, which shows that asking for the info does not itself
    // add an entry.
    EXPECT_EQ(luaValue("lbind_quarn.get_object_info().objectsBackMap == "
                       "(function() local a = lbind_quarn.get_object_info() return a.objectsBackMap end)()"),
              "true");
}

// A game whose screens come and go with listeners never calls lbind_quarn.collect(): the host releases what
// C++ dropped by itself, frame by frame, so the reference table stays the size of what is alive.
TEST_F(HostLuaTest, ListenersOfDestroyedObjectsAreReleasedWithoutTheGameCallingCollect) {
    // Each frame drops the previous screen and builds a new one with 20 rows. Every listener
    // captures its own i, so the 20 closures are distinct functions and need separate references.
    start(R"(
        Game = { frame = 0 }
        function Game.Tick(frame)
            Game.frame = frame
            collectgarbage()  -- Lua's own collector, so that the script-side event handles go in step
            if Game.screen then Object.Destroy(Game.screen) end
            Game.screen = SceneObject.New("screen")
            for i = 1, 20 do
                local row = SceneObject.New("row", Game.screen)
                row:AddComponent(Button).onClick:AddListener(function() return i end)
            end
        end
    )");
    tick(5);
    rt::LuaState& lua = *QuarnEngine::luaState();
    // The first five frames bring the table to its steady size, which becomes the baseline for the
    // long run.
    const std::size_t settled = lua.functionRefMapCount();
    tick(300);  // 6,000 listeners made and dropped
    // The allowance of 40 is two screens of 20 listeners, room for releases that lag a little. If
    // nothing were released, the table would have grown by about 6,000.
    EXPECT_LE(lua.functionRefMapCount(), settled + 40);
    EXPECT_LE(lua.queuedReleaseCount(), 40u);
}

TEST_F(HostLuaTest, LbindQuarnAndPlatformTaskTablesHoldWhatScriptsUse) {
    start();
    EXPECT_EQ(luaValue("type(lbind_quarn.collect)"), "function");
    EXPECT_EQ(luaValue("type(lbind_quarn.step_collect)"), "function");
    EXPECT_EQ(luaValue("type(lbind_quarn.__event_func__)"), "function");
    // select('#', ...) counts returned values, so "0" means that the call returns nothing at all,
    // which a plain comparison with nil could not tell from one returned nil.
    EXPECT_EQ(luaValue("select('#', lbind_quarn.collect())"), "0");
    EXPECT_EQ(luaValue("select('#', lbind_quarn.step_collect())"), "0");
    EXPECT_EQ(luaValue("lbind_quarn.LateTick"), "nil");
    EXPECT_EQ(luaValue("lbind_quarn.FixedTick"), "nil");
    EXPECT_EQ(luaValue("select('#', platform_task.set_callback(1, 'a', {}, nil, print))"), "0");
    EXPECT_EQ(luaValue("select('#', platform_task.execute())"), "0");
    EXPECT_EQ(luaValue("select('#', platform_task.execute('x', 2, 3))"), "0");
}

TEST_F(HostLuaTest, RunningTheFirstChunkAgainChangesNothing) {
    start();
    // The saved globals hold the identities from before the rerun. rawequal then notices a rebuilt
    // table or function even if it behaves the same as the old one.
    ASSERT_EQ(luaRun("saved_table = lbind_quarn; saved_event = lbind_quarn.__event_func__; "
                     "saved_info = lbind_quarn.get_object_info"),
              "");
    // The global natives are already gone at this point, so a second run must keep what the first
    // one set up and not build it again from them.
    QuarnEngine::luaState()->runChunk(kLbindQuarnInitChunk, kLbindQuarnInitChunkName);

    EXPECT_EQ(luaValue("rawequal(saved_table, lbind_quarn)"), "true");
    EXPECT_EQ(luaValue("rawequal(saved_event, lbind_quarn.__event_func__)"), "true");
    EXPECT_EQ(luaValue("rawequal(saved_info, lbind_quarn.get_object_info)"), "true");
    EXPECT_EQ(luaValue("_G.__lbind__collect__"), "nil");
    EXPECT_EQ(luaValue("type(lbind_quarn.get_object_info().funcMap)"), "number");
}

TEST_F(HostLuaTest, GameTickRunsOncePerFrameFromTheHostsUpdate) {
    start();
    tick(3);
    // Game.Tick stores its argument and does not count calls, so "3" means that the latest update
    // passed frame number 3.
    EXPECT_EQ(luaValue("Game.frames"), "3");
}

TEST_F(HostLuaTest, LateTickSetAtRunTimeRunsFromTheNextLateUpdate) {
    start();
    tick(2);  // nothing set: nothing visible, no error
    EXPECT_EQ(log_->count(rt::LogLevel::Error) + log_->count(rt::LogLevel::Exception), 0u);

    ASSERT_EQ(luaRun("late = 0; lbind_quarn.LateTick = function() late = late + 1 end"), "");
    tick(3);
    EXPECT_EQ(luaValue("late"), "3");

    // The total goes from 3 to 103. A host that still called the earlier function as well would
    // reach 104, and one that had kept hold of it would reach 4.
    ASSERT_EQ(luaRun("lbind_quarn.LateTick = function() late = late + 100 end"), "");
    tick();
    EXPECT_EQ(luaValue("late"), "103");

    ASSERT_EQ(luaRun("lbind_quarn.LateTick = nil"), "");
    tick();
    EXPECT_EQ(luaValue("late"), "103");
}

TEST_F(HostLuaTest, FixedTickRunsOncePerPhysicsStep) {
    start();
    tick();  // the host's first frame: no physics step is forwarded before it
    ASSERT_EQ(luaRun("fixed = 0; lbind_quarn.FixedTick = function() fixed = fixed + 1 end"), "");
    // The time is read after FixedTick is set and before any further frame, so the clock and the
    // script counter start from the same step.
    const double stepsBefore = engine_->clocks().fixedTime();
    tick(5, 0.05);  // 0.25 s at the default 0.02 s step
    // 0.25 / 0.02 is 12.5, so the number of whole steps depends on time carried over and is taken
    // from the clock. Adding 0.5 before the cast rounds to the nearest integer, so that a quotient
    // such as 11.9999 counts as 12.
    int steps = static_cast<int>((engine_->clocks().fixedTime() - stepsBefore) / engine_->clocks().fixedDeltaTime() + 0.5);
    // Without this check the comparison below would also pass when no physics step ran, as 0
    // against 0.
    EXPECT_GT(steps, 0);
    EXPECT_EQ(luaValue("fixed"), std::to_string(steps));
}

TEST_F(HostLuaTest, LuaErrorInLateTickIsLoggedAndTheNextFrameRuns) {
    start();
    // The counter goes up before the error is raised, so it counts calls even though none of them
    // finishes.
    ASSERT_EQ(luaRun("calls = 0; lbind_quarn.LateTick = function() calls = calls + 1; error('late boom') end"), "");
    tick();
    EXPECT_TRUE(log_->contains("late boom"));
    tick();
    EXPECT_EQ(luaValue("calls"), "2");
    EXPECT_EQ(luaValue("Game.frames"), "2");
}

TEST_F(HostLuaTest, CoreReceivedTheDesktopRowThroughTheRealLibrary) {
    start();
    EXPECT_EQ(luaValue("lbind_core.os_type"), "linux");
    EXPECT_EQ(luaValue("lbind_core.write_path"), "./write/");
    EXPECT_EQ(luaValue("lbind_core.readonly_path"), "./");
    EXPECT_EQ(luaValue("lbind_core.bootstrap_config"), "bootstrap.xml");
    // The core takes these two switches as integers, and scripts see them as booleans: 0 becomes
    // false here, and 1 becomes true in the phone test.
    EXPECT_EQ(luaValue("lbind_core.use_packet"), "false");
    EXPECT_EQ(luaValue("lbind_core.pc_encrypt_confg"), "false");
}

TEST_F(HostLuaTest, PhoneRowGivesTheCoreTheEnginePathsAndUsePacket) {
    rt::RuntimeSettings settings;
    settings.platform = rt::Platform::AndroidPlayer;
    // The paths end in a slash and are compared unchanged below: the core passes on exactly the
    // text it was given.
    settings.persistentDataPath = (folder_->path() / "persistent").string() + "/";
    settings.dataPath = folder_->path().string() + "/";
    start("Game = {}\nfunction Game.Tick() end\n", settings);
    EXPECT_EQ(luaValue("lbind_core.os_type"), "android");
    EXPECT_EQ(luaValue("lbind_core.write_path"), settings.persistentDataPath);
    EXPECT_EQ(luaValue("lbind_core.readonly_path"), settings.dataPath);
    EXPECT_EQ(luaValue("lbind_core.use_packet"), "true");
    EXPECT_EQ(luaValue("lbind_core.pc_encrypt_confg"), "false");
}

TEST_F(HostLuaTest, HostClassesAreBoundInTheQuarnModule) {
    start();
    EXPECT_EQ(luaValue("type(quarn.QuarnBehaviour)"), "table");
    EXPECT_EQ(luaValue("quarn.EditorResourceManager.IsEditor()"), "false");
    EXPECT_EQ(luaValue("quarn.EditorResourceManager.LoadAssetAtPath('Assets/x.prefab', nil)"), "nil");
    EXPECT_EQ(luaValue("QuarnEngine"), "nil");
    EXPECT_EQ(luaValue("Main"), "nil");
    EXPECT_EQ(luaValue("QuarnConsole"), "nil");
}

TEST_F(HostLuaTest, LoadAssetAtPathIsNilWhateverTheTypeArgumentIs) {
    start();
    // Each entry is Lua source pasted in as the second argument, so "nil" is the value nil, while
    // the entry with inner quotes is a Lua string.
    for (const char* type : {"nil", "3", "quarn.QuarnBehaviour", "{}", "'Game.PrefabType'", "true"}) {
        EXPECT_EQ(luaValue(std::string("quarn.EditorResourceManager.LoadAssetAtPath('Assets/x.prefab', ") + type + ")"),
                  "nil")
            << type;
    }
    EXPECT_EQ(luaValue("quarn.EditorResourceManager.LoadAssetAtPath('Assets/x.prefab')"), "nil");
    // Only the second argument is free. The first must be a string, and a table there raises Lua's
    // usual argument error.
    const std::string e = luaRun("quarn.EditorResourceManager.LoadAssetAtPath({}, nil)");
    EXPECT_NE(e.find("bad argument #1 to 'LoadAssetAtPath' (string expected, got table)"), std::string::npos) << e;
}

TEST_F(HostLuaTest, RoutinesStartedFromLuaRunOnTheHost) {
    start();
    ASSERT_EQ(luaRun("steps = 0; Routine.Start(function() steps = 1; coroutine.yield(); steps = 2 end)"), "");
    // Two frames are enough to carry the routine past its one yield. Had it never been resumed,
    // steps would still be 1.
    tick(2);
    EXPECT_EQ(luaValue("steps"), "2");
}

TEST_F(HostLuaTest, AfterQuitThereIsNoLuaStateAndTheEventFunctionIsReleased) {
    start();
    tick();
    // Checked before quitting, so that the false expected afterwards shows a release and not a
    // function that was never set.
    ASSERT_TRUE(QuarnEngine::eventFunc.valid());

    quit();

    EXPECT_EQ(QuarnEngine::luaState(), nullptr);
    EXPECT_FALSE(QuarnEngine::eventFunc.valid());
    EXPECT_EQ(QuarnEngine::instance.get(), nullptr);
}

TEST_F(HostLuaTest, FailedBootstrapIsReportedAsInitFailedWithTheCoresReason) {
    makeEngine();
    useRealCore();
    // The configuration names a script that is never written, so the core itself starts up and
    // then fails while loading.
    folder_->write("bootstrap.xml", "<bootstrap><scripts><script path=\"scripts/missing.lua\"/></scripts></bootstrap>");

    QuarnEngine::go();

    EXPECT_TRUE(log_->contains("core engine init failed."));
    EXPECT_TRUE(log_->contains("missing.lua"));
    EXPECT_EQ(QuarnEngine::luaState(), nullptr);
    tick();  // the host keeps pumping a stopped core without failing
    EXPECT_FALSE(log_->contains("QuarnEngine: "));
}

}  // namespace
}  // namespace quarn::test
