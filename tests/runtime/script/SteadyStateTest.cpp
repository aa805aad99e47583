// The per-frame paths of the binding allocate nothing in the steady state: engine -> Lua calls with integers,
// events and callbacks reaching Lua listeners, Lua -> C++ member calls and property access, pushing known
// objects, routines resuming, and the sweep. (Lua's own allocations go through its allocator, not counted.)
#include "tests/support/AllocationCounter.h"
#include "tests/runtime/script/ScriptFixture.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

using SteadyState = ScriptFixture;

TEST_F(SteadyState, PerFramePathsAllocateNothing) {
    Counter* c = makeCounter();
    lua->registerRoutineSupport(*c);
    run(R"(
        function onLateTick(tp) last = tp end
        function luaSide(n)
            for i = 1, n do
                c:Add(1)
                c.count = c.count + 1
                local s = c.speed
                c.label = 'short'
            end
        end
        c.onCount:AddListener(function(n) last = n end)
        c.onDone = function() end
        Routine.Start(function() while true do coroutine.yield() end end)
        keptValues, keptHistory = c.values, c.history  -- linked list tables, looked at on every bound call
    )");
    LuaFunction tick = lua->getFunction("onLateTick");
    LuaFunction luaSide = lua->getFunction("luaSide");
    auto frame = [&] {
        lua->call(tick, 2);
        lua->call(luaSide, 10);
        c->fire(3);
        c->callDone();
        lua->pushObject(c);
        lua_pop(L, 1);
        lua->stepCollect();
        lua->collect();
        engine.tick(1.0 / 60);
    };
    for (int i = 0; i < 20; ++i) frame();  // warm up: first-time userdata, vector capacities
    quarn::test::startCountingAllocations();
    for (int i = 0; i < 100; ++i) frame();
    const std::size_t allocations = quarn::test::stopCountingAllocations();
    EXPECT_EQ(allocations, 0u);
    // The counter does see allocations (a chunk run needs its name as a string).
    quarn::test::startCountingAllocations();
    lua->runChunk("x = 1", "a chunk name longer than the small-string buffer");
    EXPECT_GT(quarn::test::stopCountingAllocations(), 0u);
    EXPECT_EQ(c->count, 2 * 10 * 120);
}
