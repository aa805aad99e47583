/*
 * Checks how a LuaState wraps a raw lua_State: native modules, named chunks, stack balance,
 * function references, delegates, object sweeping, closing and printing. The tests use the
 * fixture's wrapper `lua` and the raw state `L` side by side, so the effect of one can be observed
 * through the other. Function references follow one path: getFunction takes a slot, the last
 * release queues it, and collect frees it. That is why functionMapCount, which drops at release,
 * is compared with functionRefMapCount, which drops only at collect.
 */
#include "runtime/core/Errors.h"
#include "tests/runtime/script/ScriptFixture.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

using State = ScriptFixture;

namespace {
int answer(lua_State* L) {
    lua_pushinteger(L, 42);
    return 1;
}
int twice(lua_State* L) {
    // luaL_checknumber raises a Lua error when argument 1 is neither a number nor convertible to
    // one, so nothing is pushed in that case.
    lua_pushnumber(L, 2 * luaL_checknumber(L, 1));
    return 1;
}
}  // namespace

TEST_F(State, WrapsAnExistingStateAndNeverClosesIt) {
    run("kept = 'still here'");
    lua.reset();
    // The raw state outlives the wrapper and keeps working, bound classes included.
    ASSERT_EQ(luaL_dostring(L, "assert(kept == 'still here'); v = Vector3.New(1, 2, 3).y"), 0);
    lua_getglobal(L, "v");
    EXPECT_EQ(lua_tonumber(L, -1), 2);
    lua_pop(L, 1);
    // A new wrapper of the same raw state shares its binding instead of installing a second one.
    lua = std::make_unique<LuaState>(L);
    // The new wrapper was given nothing but L, so a registry found here must have been reached
    // through the raw state.
    EXPECT_NE(lua->registry(), nullptr);
    EXPECT_EQ(num("Vector2.New(3, 4).magnitude"), 5);
}

TEST_F(State, ModulesHoldNativeFunctions) {
    // The empty name opens the global scope, which is why `answer` is called without a prefix
    // below.
    lua->beginModule("");
    lua->registerFunction("answer", &answer);
    lua->endModule();
    lua->beginModule("quarn");
    // Modules nest: opened inside quarn, tools becomes quarn.tools, and both levels need an
    // endModule of their own.
    lua->beginModule("tools");
    lua->registerFunction("twice", &twice);
    lua->endModule();
    lua->endModule();
    EXPECT_EQ(num("answer()"), 42);
    EXPECT_EQ(num("quarn.tools.twice(21)"), 42);
    EXPECT_EQ(eval("type(quarn.SpecialCounter)"), "table");  // the module table is shared with the classes
    // The three beginModule calls are all closed by now. One more endModule, or a registration
    // with no module open, is refused instead of landing in some default table.
    EXPECT_THROW(lua->endModule(), EngineError);
    EXPECT_THROW(lua->registerFunction("x", &answer), EngineError);
}

TEST_F(State, ChunksRunWithTheirNameAndErrorsCarryIt) {
    lua->runChunk("greeting = 'hi'", "boot - init");
    EXPECT_EQ(eval("greeting"), "hi");
    try {
        // The leading newline puts error() on the second line of the chunk, which gives the 2 in
        // the expected message.
        lua->runChunk("\nerror('broken')", "boot - init");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_EQ(std::string(e.what()), "[string \"boot - init\"]:2: broken");
        EXPECT_NE(e.trace().find("stack traceback"), std::string::npos);
    }
    try {
        // This fails while compiling, before any Lua function runs. The message still has a
        // position, but there is no call stack to trace.
        lua->runChunk("if then", "bad syntax");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("[string \"bad syntax\"]:1:"), std::string::npos) << e.what();
        EXPECT_EQ(e.trace(), "");
    }
}

TEST_F(State, StackBalanceIsCheckedAgainstTheTopRecordedAtStart) {
    // start records the current top, here 0, and later balance checks compare against that height.
    lua->start();
    EXPECT_TRUE(lua->started());
    EXPECT_TRUE(lua->checkStackBalance());
    lua_pushinteger(L, 1);
    lua_pushinteger(L, 2);
    LogCapture log;
    EXPECT_FALSE(lua->checkStackBalance());
    // An ASSERT, because the next line reads entries()[0] and must not run on an empty log.
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(log.entries()[0].message, "the Lua stack is not balanced: its top is 2, expected 0");
    EXPECT_EQ(lua_gettop(L), 0);  // restored
    EXPECT_TRUE(lua->checkStackBalance());
}

TEST_F(State, FunctionsAreFoundByDottedPathAndMissingOnesReported) {
    run("lbind_quarn = { __event_func__ = function(tp) last = tp end, value = 5 }");
    LogCapture log;
    // With true, a failed lookup is logged as an error; with false, as at the end of this test,
    // the same lookup fails silently.
    LuaFunction f = lua->getFunction("lbind_quarn.__event_func__", true);
    EXPECT_TRUE(f.valid());
    EXPECT_EQ(log.entries().size(), 0u);

    EXPECT_FALSE(lua->getFunction("lbind_quarn.nothing", true).valid());
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(log.entries()[0].message, "the Lua function 'lbind_quarn.nothing' does not exist");
    EXPECT_FALSE(lua->getFunction("lbind_quarn.value", true).valid());  // not a function
    // The path breaks at its first part, and this still yields an invalid function, not an
    // exception. With the missing key and the non-function value above, that makes three errors.
    EXPECT_FALSE(lua->getFunction("nowhere.at.all", true).valid());
    EXPECT_EQ(log.count(LogLevel::Error), 3u);
    log.clear();
    EXPECT_FALSE(lua->getFunction("nowhere.at.all", false).valid());
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(State, CallsPassOneOrTwoIntegers) {
    run("function record(a, b) got = tostring(a) .. '/' .. tostring(b) end");
    LuaFunction f = lua->getFunction("record");
    // The one-integer form passes a single argument, so b arrives in Lua as nil and not as 0.
    lua->call(f, 2);
    EXPECT_EQ(eval("got"), "2/nil");
    lua->call(f, 3, -4);
    EXPECT_EQ(eval("got"), "3/-4");
    // Releasing through the state also invalidates the handle. Calling it then is a misuse by the
    // C++ side and gives EngineError, while a failure inside the Lua function gives LuaError.
    lua->release(f);
    EXPECT_FALSE(f.valid());
    EXPECT_THROW(lua->call(f, 1), EngineError);
    run("function failing(a) error('code ' .. a) end");
    // The temporary handle lives until the end of the full expression, so the function stays
    // referenced throughout the call.
    EXPECT_THROW(lua->call(lua->getFunction("failing"), 7), LuaError);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(State, FunctionReferencesAreSharedCountedAndReleasedByCollect) {
    run("function f() end function g() end");
    EXPECT_EQ(lua->functionMapCount(), 0u);
    LuaFunction a = lua->getFunction("f");
    LuaFunction b = lua->getFunction("f");  // the same Lua function: one slot
    LuaFunction c = lua->getFunction("g");
    EXPECT_EQ(a.slot(), b.slot());
    EXPECT_EQ(lua->functionMapCount(), 2u);
    EXPECT_EQ(lua->functionRefMapCount(), 2u);
    a.release();
    EXPECT_EQ(lua->functionMapCount(), 2u);  // b still holds f
    b.release();
    c.release();
    EXPECT_EQ(lua->functionMapCount(), 0u);
    EXPECT_EQ(lua->functionRefMapCount(), 2u);  // queued, not released yet
    lua->collect();
    EXPECT_EQ(lua->functionRefMapCount(), 0u);
    // A function taken again before collect keeps its slot.
    LuaFunction d = lua->getFunction("f");
    // This queues the slot of f, and e takes f again before collect runs. Freeing the queued slot
    // anyway would leave e with a dead reference.
    d.release();
    LuaFunction e = lua->getFunction("f");
    lua->collect();
    EXPECT_TRUE(e.valid());
    EXPECT_EQ(lua->functionRefMapCount(), 1u);
}

TEST_F(State, ABoundedCollectReleasesAtMostItsBudgetAndLeavesTheRestQueued) {
    run("fns = {} for i = 1, 10 do fns['f' .. i] = function() return i end end");
    std::vector<LuaFunction> held;
    for (int i = 1; i <= 10; ++i) held.push_back(lua->getFunction("fns.f" + std::to_string(i)));
    LuaFunction kept = lua->getFunction("fns.f1");
    // Ten handles go, but `kept` shares the slot of f1, so nine slots are queued. collect(3) then
    // leaves 9 - 3 = 6 queued and 10 - 3 = 7 references.
    held.clear();
    EXPECT_EQ(lua->queuedReleaseCount(), 9u);  // fns.f1 is held by `kept` too
    lua->collect(3);
    EXPECT_EQ(lua->queuedReleaseCount(), 6u);
    EXPECT_EQ(lua->functionRefMapCount(), 7u);
    // A budget larger than the queue is fine: the six remaining slots are freed and only the one
    // of `kept` stays.
    lua->collect(100);
    EXPECT_EQ(lua->queuedReleaseCount(), 0u);
    EXPECT_EQ(lua->functionRefMapCount(), 1u);  // fns[1] is still held
    EXPECT_TRUE(kept.valid());
}

TEST_F(State, DelegatesAreCountedWhileCallbacksAndListenersHoldLuaFunctions) {
    Counter* c = makeCounter();
    EXPECT_EQ(lua->delegateMapCount(), 0u);
    run("c.onDone = function() end");
    EXPECT_EQ(lua->delegateMapCount(), 1u);
    // Delegates count per registration and functions per distinct value: fn on two events adds two
    // delegates but one function.
    run("fn = function() end c.onCount:AddListener(fn) c.onPing:AddListener(fn)");
    EXPECT_EQ(lua->delegateMapCount(), 3u);
    EXPECT_EQ(lua->functionMapCount(), 2u);  // two distinct functions
    // Two of the three delegates go. fn is still held by onPing, so only the onDone function loses
    // its last holder, and its reference waits for collect.
    run("c.onCount:RemoveListener(fn) c.onDone = nil");
    EXPECT_EQ(lua->delegateMapCount(), 1u);
    EXPECT_EQ(lua->functionMapCount(), 1u);
    EXPECT_EQ(lua->functionRefMapCount(), 2u);
    lua->collect();
    EXPECT_EQ(lua->functionRefMapCount(), 1u);
    // Removing listeners from the C++ side must lower the count just as removal from Lua does.
    c->onPing.removeAllListeners();
    EXPECT_EQ(lua->delegateMapCount(), 0u);
}

TEST_F(State, StepCollectSweepsDestroyedObjectsABoundedNumberAtATime) {
    std::vector<Counter*> counters;
    for (int i = 0; i < 10; ++i) {
        counters.push_back(makeCounter(nullptr));
        lua->pushObject(counters.back());
        lua_pop(L, 1);  // handed to Lua and dropped: the back-map keeps the userdata
    }
    setGlobal("kept", counters[9]);
    EXPECT_EQ(lua->objectBackMapCount(), 10u);
    setGlobal("dead", counters[0]);
    for (int i = 0; i < 6; ++i) engine.destroyNow(counters[i]->sceneObject());
    // A budget of 1 limits a step to a single back-map entry. The first step may meet a live or a
    // destroyed object, so the check below accepts 9 or 10 entries.
    lua->setStepCollectBudget(1);
    lua->stepCollect();
    EXPECT_GE(lua->objectBackMapCount(), 9u);  // looks at one entry only
    // Two hundred single-entry steps pass over ten entries many times, so the six destroyed
    // objects are found whatever the order, leaving four.
    for (int i = 0; i < 200; ++i) lua->stepCollect();
    EXPECT_EQ(lua->objectBackMapCount(), 4u);
    // Live objects keep their userdata; a destroyed one still held by a script still errors cleanly.
    setGlobal("again", counters[9]);
    EXPECT_TRUE(truth("rawequal(kept, again)"));
    EXPECT_EQ(errorOf("dead:Add(1)"), "test:1: Counter.Add: the Counter 'holder' has been destroyed");
}

TEST_F(State, LuaErrorsCarryTheTraceback) {
    run(R"(
        function inner() error('deep trouble') end
        function outer() inner() end
    )");
    try {
        lua->call(lua->getFunction("outer"));
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_EQ(std::string(e.what()), "test:2: deep trouble");
        EXPECT_NE(e.trace().find("in function 'inner'"), std::string::npos) << e.trace();
        EXPECT_NE(e.trace().find("test:3:"), std::string::npos) << e.trace();  // outer, called from C++
        const ErrorWithTrace& base = e;  // what the engine's hook loop catches
        EXPECT_EQ(base.trace(), e.trace());
    }
}

TEST_F(State, ClosingTheRawStateIsNoticed) {
    run("function f() end");
    LuaFunction f = lua->getFunction("f");
    // The state is closed without telling the wrapper, which has to notice by itself. Calls that
    // need Lua then throw, while collect, stepCollect and release do nothing.
    lua_close(L);
    L = nullptr;
    EXPECT_TRUE(lua->closed());
    EXPECT_EQ(lua->raw(), nullptr);
    EXPECT_FALSE(f.valid());
    EXPECT_THROW(lua->runChunk("x = 1", "late"), EngineError);
    EXPECT_THROW(lua->call(f, 1), EngineError);
    lua->collect();      // nothing to do, nothing touched
    lua->stepCollect();
    // The reference went away with the state, so this late release must not reach into Lua.
    f.release();
}

TEST_F(State, PrintWritesToTheEngineLogInOrder) {
    lua->start();
    LogCapture log;
    // Each print call makes one entry: arguments are turned to text and joined by tabs, nil
    // included, and a call without arguments logs an empty message.
    run(R"(
        Log.Info("first")
        print("second", 2, nil, true, Vector2.New(1, 2) ~= nil)
        print()
        Log.Info("third")
    )");
    ASSERT_EQ(log.entries().size(), 4u);
    EXPECT_EQ(log.entries()[0].message, "first");
    EXPECT_EQ(log.entries()[1].message, "second\t2\tnil\ttrue\ttrue");
    EXPECT_EQ(log.entries()[1].level, LogLevel::Log);
    EXPECT_EQ(log.entries()[2].message, "");
    EXPECT_EQ(log.entries()[3].message, "third");
    // A __tostring that returns a table gives print no text to write, so it raises an error that
    // names print.
    EXPECT_NE(errorOf("print(setmetatable({}, { __tostring = function() return {} end }))").find("print"),
              std::string::npos);
}
