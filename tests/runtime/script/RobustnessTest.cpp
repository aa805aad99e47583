// Every registered member of every registered class, called with wrong argument types, nil, too many
// arguments and on destroyed objects, round after round: every call must fail (or succeed) with a Lua error
// string, never crash the process (this runs under ASan and UBSan in the debug build).
#include "tests/runtime/script/ScriptFixture.h"
#include "tests/support/ScriptMemberSweep.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

using Robustness = ScriptFixture;

TEST_F(Robustness, EveryMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    SceneObject* host = SceneObject::create("routine host");
    lua->registerRoutineSupport(*host->addComponent<Counter>());
    LogCapture quiet;  // members such as Log.Error write to the log
    for (int round = 0; round < 3; ++round) {
        quarn::test::MemberSweepOptions options;
        options.extraBadValues = "return { Counter, Direction.Vertical, Counter.CountEvent_int.New() }";
        const auto [calls, failures, badErrors] = quarn::test::runMemberSweep(L, *registry, options);
        EXPECT_GT(calls, 10000);
        EXPECT_GT(failures, calls / 2);  // most of these calls are wrong on purpose
        EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
        engine.tick(1.0 / 60);
        lua->stepCollect();
        lua->collect();
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    // The state and the engine still work.
    EXPECT_EQ(num("Vector3.New(1, 2, 3).y"), 2);
    Counter* c = makeCounter();
    EXPECT_EQ(num("c:Add(2)"), 2);
    EXPECT_EQ(c->count, 2);
    EXPECT_EQ(lua_gettop(L), 0);
}
