/*
 * Drives Lua routines by ticking the engine by hand and compares a journal of what ran. Scripts
 * write to it through the native `record` and HookRecorder writes the engine's hooks, so a single
 * list shows their relative order. take returns the journal and empties it, so an expectation
 * covers only what happened since the previous take. Routines run on a host component, which the
 * fixture registers before a test script starts any.
 */
#include "runtime/core/Errors.h"
#include "tests/runtime/script/ScriptFixture.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

namespace {

constexpr double kFrame = 1.0 / 60;

// record is a plain C function without access to the fixture, so it finds the journal through this
// global. It points to the journal of the running fixture and is null once that is destroyed.
std::vector<std::string>* g_journal = nullptr;

// Records the engine's hooks into the same journal the scripts write to (record("...") from Lua).
class HookRecorder : public Component {
    QUARN_OBJECT(HookRecorder, Component)
public:
    void onFixedUpdate() override { g_journal->push_back("fixed"); }
    void onUpdate() override { g_journal->push_back("update"); }
    void onLateUpdate() override { g_journal->push_back("late"); }
};

int record(lua_State* L) {
    // luaL_checkstring raises a Lua error for a missing argument or one that is neither string nor
    // number, before anything is added to the journal.
    g_journal->push_back(luaL_checkstring(L, 1));
    return 0;
}

class Routines : public ScriptFixture {
protected:
    Routines() {
        g_journal = &journal;
        host = SceneObject::create("host")->addComponent<Counter>();
        lua->registerRoutineSupport(*host);
        // The empty module name makes record a global, callable from scripts without a prefix.
        lua->beginModule("");
        lua->registerFunction("record", &record);
        lua->endModule();
        engine.clocks().setFixedDeltaTime(kFrame);  // one physics step per frame
    }
    // The body runs before the journal member is destroyed, so the global never points to a dead
    // vector.
    ~Routines() override { g_journal = nullptr; }

    std::string take() {
        std::string out;
        for (const auto& s : journal) out += (out.empty() ? "" : " ") + s;
        journal.clear();
        return out;
    }

    std::vector<std::string> journal;
    Counter* host = nullptr;
};

}  // namespace

TEST_F(Routines, NothingOrNilYieldedResumesOnTheNextFrame) {
    run(R"(
        Routine.Start(function()
            record('a') coroutine.yield()
            record('b') Routine.Yield()
            record('c') coroutine.yield(nil)
            record('d')
        end)
    )");
    EXPECT_EQ(take(), "a");  // runs up to its first wait inside Start
    engine.tick(kFrame);
    EXPECT_EQ(take(), "b");
    engine.tick(kFrame);
    EXPECT_EQ(take(), "c");
    engine.tick(kFrame);
    EXPECT_EQ(take(), "d");
    engine.tick(kFrame);
    EXPECT_EQ(take(), "");
}

TEST_F(Routines, ANumberWaitsThatManySecondsOfGameTime) {
    run("Routine.Start(function() coroutine.yield(0.5) record('half') Routine.WaitSeconds(0.25) record('more') end)");
    int frames = 0;
    // Polls once per tick until 'half' appears: five ticks of 0.1 make the 0.5 seconds. The cap of
    // 100 ends the loop if the routine never resumes.
    while (take().empty() && frames < 100) {
        engine.tick(0.1);
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    engine.clocks().setTimeScale(0);  // game time stands still: so does the wait
    // At time scale 0 these ten frames add no game time, so the wait of 0.25 does not advance.
    for (int i = 0; i < 10; ++i) engine.tick(0.1);
    EXPECT_EQ(take(), "");
    engine.clocks().setTimeScale(1);
    // Two ticks reach only 0.2 of the 0.25 seconds, so it takes the third to resume the routine.
    engine.tick(0.1);
    engine.tick(0.1);
    engine.tick(0.1);
    EXPECT_EQ(take(), "more");
}

TEST_F(Routines, RealSecondsIgnoreTheTimeScale) {
    engine.clocks().setTimeScale(0);
    run("Routine.Start(function() Routine.WaitRealSeconds(0.3) record('real') end)");
    engine.tick(0.1);
    engine.tick(0.1);
    EXPECT_EQ(take(), "");
    // Two frames gave 0.2 real seconds; the third reaches the 0.3 although game time is stopped.
    engine.tick(0.1);
    EXPECT_EQ(take(), "real");
}

TEST_F(Routines, MarkersWaitForThePhysicsStepOrTheEndOfTheFrame) {
    host->sceneObject()->addComponent<HookRecorder>();
    // One frame runs and its entries are discarded before the routines start, so the journal
    // compared below holds a single full frame.
    engine.tick(kFrame);
    take();
    run(R"(
        Routine.Start(function() Routine.WaitForFixedStep() record('after-fixed') end)
        Routine.Start(function() coroutine.yield(Routine.EndOfFrame) record('end-of-frame') end)
    )");
    // The tick is as long as the fixed step, so physics runs once. The first routine resumes right
    // after that step, ahead of update, and the second after the late update.
    engine.tick(kFrame);
    EXPECT_EQ(take(), "fixed after-fixed update late end-of-frame");
}

TEST_F(Routines, ArgumentsReachTheRoutineAndStopEndsIt) {
    run(R"(
        id = Routine.Start(function(a, b)
            while true do record(a .. b) coroutine.yield() end
        end, 'x', 'y')
    )");
    EXPECT_EQ(take(), "xy");
    engine.tick(kFrame);
    EXPECT_EQ(take(), "xy");
    run("Routine.Stop(id)");
    engine.tick(kFrame);
    EXPECT_EQ(take(), "");
    run("Routine.Start(function() while true do record('1') coroutine.yield() end end)"
        " Routine.Start(function() while true do record('2') coroutine.yield() end end)");
    // Both routines have already recorded once inside Start; those entries are dropped so that
    // only a resume after StopAll would show.
    take();
    run("Routine.StopAll()");
    engine.tick(kFrame);
    EXPECT_EQ(take(), "");
}

TEST_F(Routines, AnExistingCoroutineCanBeStarted) {
    // Further arguments of Start go to the first resume of the coroutine, so n is 5.
    run("co = coroutine.create(function(n) record('got ' .. n) coroutine.yield() record('done') end)"
        " Routine.Start(co, 5)");
    EXPECT_EQ(take(), "got 5");
    engine.tick(kFrame);
    EXPECT_EQ(take(), "done");
    EXPECT_EQ(eval("coroutine.status(co)"), "dead");
    // The coroutine ran to its end above, and a dead one is refused by Start itself.
    EXPECT_NE(errorOf("Routine.Start(co)").find("the coroutine is running or has finished"), std::string::npos);
}

TEST_F(Routines, ErrorsInsideRoutinesAreLoggedWithTheirTraceback) {
    run(R"(
        function broken() error('routine broke') end
        Routine.Start(function() coroutine.yield() broken() record('never') end)
    )");
    // Capturing starts after Start has returned, and the error comes only on the resume in the
    // next tick.
    LogCapture log;
    engine.tick(kFrame);
    EXPECT_EQ(take(), "");
    ASSERT_EQ(log.count(LogLevel::Exception), 1u);
    EXPECT_NE(log.entries()[0].message.find("routine broke"), std::string::npos) << log.entries()[0].message;
    EXPECT_NE(log.entries()[0].stackTrace.find("broken"), std::string::npos) << log.entries()[0].stackTrace;
    engine.tick(kFrame);  // the routine is gone; the next frame runs normally
    EXPECT_EQ(log.count(LogLevel::Exception), 1u);
}

TEST_F(Routines, YieldingSomethingElseIsAnError) {
    // Up to its first wait the routine runs inside Start, so the error reaches the caller...
    EXPECT_NE(errorOf("Routine.Start(function() coroutine.yield('soon') end)").find("a routine yielded a string"),
              std::string::npos);
    // ... later ones are logged by the engine.
    run("Routine.Start(function() coroutine.yield() coroutine.yield({}) record('never') end)");
    LogCapture log;
    engine.tick(kFrame);
    EXPECT_EQ(take(), "");
    ASSERT_EQ(log.count(LogLevel::Exception), 1u);
    EXPECT_NE(log.entries()[0].message.find("a routine yielded a table"), std::string::npos);
}

TEST_F(Routines, RoutinesStopWithTheirHostAndTheirThreadsAreReleased) {
    run("Routine.Start(function() while true do record('tick') coroutine.yield() end end)");
    EXPECT_EQ(lua->functionRefMapCount(), 1u);  // the routine's thread (its function lives on the thread)
    take();
    // Destroying the host is enough to end its routines. Their thread reference is only queued by
    // that, and the collect below frees it.
    engine.destroyNow(host->sceneObject());
    engine.tick(kFrame);
    EXPECT_EQ(take(), "");
    lua->collect();
    EXPECT_EQ(lua->functionRefMapCount(), 0u);
    // With the host gone nothing is left to run routines, so Start fails in the calling script
    // instead of creating one that never resumes.
    EXPECT_NE(errorOf("Routine.Start(function() end)").find("no component runs Lua routines"), std::string::npos);
}
