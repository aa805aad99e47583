/*
 * Checks calls that go from C++ into Lua functions: events, which hold a list of listeners, and
 * callbacks, which hold one function. Scripts set the functions, C++ or a script fires them, and
 * the Lua side records what arrived in globals that the test reads afterwards. Listeners from both
 * languages share one list and one order. An error in a Lua function comes back to the C++ caller
 * as LuaError, or is logged when the call was made from an engine hook.
 */
#include <functional>

#include "runtime/script/ScriptMarshal.h"

#include "tests/runtime/script/ScriptFixture.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

using Events = ScriptFixture;
using Callbacks = ScriptFixture;

TEST_F(Events, LuaAndCppListenersRunInTheOrderTheyWereAdded) {
    Counter* c = makeCounter();
    run("log = {} c.onCount:AddListener(function(n) log[#log + 1] = 'lua1:' .. n end)");
    // This listener runs a chunk of its own while the event is still being invoked, so the test
    // also covers entering Lua again in the middle of a pass.
    c->onCount.addListener([this](int n) { run("log[#log + 1] = 'cpp:" + std::to_string(n) + "'"); });
    run("c.onCount:AddListener(function(n) log[#log + 1] = 'lua2:' .. n end)");
    c->fire(5);
    EXPECT_EQ(eval("table.concat(log, ' ')"), "lua1:5 cpp:5 lua2:5");
    EXPECT_EQ(num("c.onCount.listenerCount"), 3);
}

TEST_F(Events, ScriptsRemoveOneListenerOrAll) {
    Counter* c = makeCounter();
    // f is added twice and g once, so firing with 1 adds 1 + 100 + 1 = 102. After f is removed, g
    // alone adds another 100, giving 202.
    run(R"(
        hits = 0
        f = function(n) hits = hits + n end
        g = function(n) hits = hits + 100 end
        c.onCount:AddListener(f) c.onCount:AddListener(g) c.onCount:AddListener(f)
    )");
    c->fire(1);
    EXPECT_EQ(num("hits"), 102);
    run("c.onCount:RemoveListener(f)");  // both entries of f
    c->fire(1);
    EXPECT_EQ(num("hits"), 202);
    run("c.onCount:RemoveAllListeners()");
    c->fire(1);
    EXPECT_EQ(num("hits"), 202);
    EXPECT_EQ(c->onCount.listenerCount(), 0u);
}

TEST_F(Events, AddingAndRemovingListenersDuringInvokeIsSafe) {
    Counter* c = makeCounter();
    run(R"(
        log = {}
        b = function(n) log[#log + 1] = 'b' end
        added = function(n) log[#log + 1] = 'added' end
        a = function(n)
            log[#log + 1] = 'a'
            c.onCount:RemoveListener(b)      -- b comes later in this pass: it must not run
            c.onCount:AddListener(added)     -- runs from the next invoke on
            c.onCount:RemoveListener(a)      -- removing yourself is fine
        end
        c.onCount:AddListener(a) c.onCount:AddListener(b)
    )");
    c->fire(1);
    EXPECT_EQ(eval("table.concat(log, ' ')"), "a");
    // The log was not cleared, so this pass contributed just 'added': a and b are both gone from
    // the list by now.
    c->fire(1);
    EXPECT_EQ(eval("table.concat(log, ' ')"), "a added");
    // Clearing everything from inside a listener stops the rest of the pass too.
    run(R"(
        log = {}
        c.onCount:AddListener(function() log[#log + 1] = 'x'; c.onCount:RemoveAllListeners() end)
        c.onCount:AddListener(function() log[#log + 1] = 'never' end)
    )");
    // The listener that logs 'added' is still on the list from the first part and comes before the
    // two new ones, which is why it shows up ahead of x.
    c->fire(1);
    EXPECT_EQ(eval("table.concat(log, ' ')"), "added x");
    EXPECT_EQ(c->onCount.listenerCount(), 0u);
}

TEST_F(Events, ScriptsInvokeWithTypedArguments) {
    Counter* c = makeCounter();
    int got = 0;
    c->onCount.addListener([&](int n) { got = n; });
    // The event carries an int, so an argument from a script is converted as it is for a method:
    // 7.9 becomes 7.
    run("c.onCount:Invoke(7.9)");
    EXPECT_EQ(got, 7);
    EXPECT_EQ(errorOf("c.onCount:Invoke('x')"), "test:1: bad argument #1 to 'Invoke' (number expected, got string)");
    EXPECT_EQ(errorOf("c.onCount:AddListener(5)"),
              "test:1: bad argument #1 to 'AddListener' (function expected, got number)");
}

TEST_F(Events, ANestedEventTypeIsMadeWithNewAndSharedWhenAssigned) {
    Counter* c = makeCounter();
    // The listener is put on e before e is assigned. When 42 arrives there, the field has taken
    // over the list of e and not just an empty event of the same type.
    run(R"(
        got = nil
        e = Counter.CountEvent_int.New()
        e:AddListener(function(n) got = n end)
        c.onCount = e
    )");
    c->fire(42);
    EXPECT_EQ(num("got"), 42);
    EXPECT_TRUE(truth("c.onCount == e"));
    run("e:Invoke(3)");  // the script's handle and the widget's field are one list
    EXPECT_EQ(num("got"), 3);
    EXPECT_EQ(eval("getmetatable(e) == Counter.CountEvent_int"), "true");
}

TEST_F(Events, CopyingAnEventInCppCopiesItsListenersIntoAnIndependentList) {
    ScriptEvent<int> a;
    int hits = 0;
    a.addListener([&](int) { ++hits; });
    // Copying in C++ differs from assigning in a script, which shares one list. b starts with the
    // listener of a and gains a second one of its own, so a.invoke brings hits to 1 and b.invoke
    // adds 1 + 10 for 12.
    ScriptEvent<int> b = a;
    b.addListener([&](int) { hits += 10; });
    a.invoke(0);
    EXPECT_EQ(hits, 1);
    b.invoke(0);
    EXPECT_EQ(hits, 12);
}

TEST_F(Events, AListenerErrorReachesCppAsLuaErrorWithItsTraceback) {
    Counter* c = makeCounter();
    run("function explode(n) error('listener failed with ' .. n) end\n"
        "c.onCount:AddListener(function(n) explode(n) end)");
    try {
        c->fire(9);
        // FAIL returns from the test, so a fire that raises nothing cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_EQ(std::string(e.what()), "test:1: listener failed with 9");
        EXPECT_NE(e.trace().find("in function 'explode'"), std::string::npos) << e.trace();
        EXPECT_NE(e.trace().find("test:2:"), std::string::npos) << e.trace();
    }
}

TEST_F(Events, EventArgumentsMayBeEngineObjects) {
    SceneObject* so = SceneObject::create("host");
    auto* host = so->addComponent<CallbackHost>();
    auto* col = SceneObject::create("wall")->addComponent<Collider>();
    setGlobal("h", host);
    setGlobal("wall", col);
    run("hit = nil h.onTrigger:AddListener(function(other) hit = other end)");
    host->onTrigger.invoke(col);
    // The Collider pointer from C++ arrives as the same userdata that the global wall holds.
    EXPECT_TRUE(truth("rawequal(hit, wall)"));
    // Read-only forbids replacing the event as a whole. Adding a listener to it, as above, is
    // still allowed.
    EXPECT_EQ(errorOf("h.onTrigger = ScriptEvent_Collider.New()"), "test:1: field 'onTrigger' of CallbackHost is read-only");
}

TEST_F(Callbacks, EveryShapeReachesTheLuaFunctionWithItsArguments) {
    SceneObject* so = SceneObject::create("host");
    auto* h = so->addComponent<CallbackHost>();
    auto* col = SceneObject::create("wall")->addComponent<Collider>();
    setGlobal("h", h);
    setGlobal("wall", col);
    setGlobal("so", so);
    struct Case {
        const char* field;
        const char* body;  // the Lua function's parameters and the text it records
        std::function<void()> call;
        const char* expected;
    };
    // The floats used here are exact in binary, so they turn into the same short text in Lua. The
    // list row reads t[1] and t[3], the first and last entries of {5, 6, 7}, since the table
    // handed to Lua counts from 1.
    const Case cases[] = {
        {"none", "() got = 'called'", [&] { h->none(); }, "called"},
        {"oneInt", "(a) got = a", [&] { h->oneInt(7); }, "7"},
        {"twoInts", "(a, b) got = a .. ',' .. b", [&] { h->twoInts(3, -4); }, "3,-4"},
        {"twoFloats", "(x, y) got = x .. ',' .. y", [&] { h->twoFloats(1.5f, -0.25f); }, "1.5,-0.25"},
        {"oneString", "(s) got = s", [&] { h->oneString("token-123"); }, "token-123"},
        {"boolFloat", "(b, f) got = tostring(b) .. ',' .. f", [&] { h->boolFloat(true, 0.5f); }, "true,0.5"},
        {"collider", "(c) got = tostring(rawequal(c, wall))", [&] { h->collider(col); }, "true"},
        {"pointer", "(p) got = p.pointerId .. '@' .. tostring(p.position)",
         [&] { h->pointer(PointerData{Vector2(10, 20), 2}); }, "2@(10, 20)"},
        {"sceneObject", "(o) got = o.name", [&] { h->sceneObject(so); }, "host"},
        {"list", "(t) got = #t .. ':' .. t[1] .. ',' .. t[3]", [&] { h->list({5, 6, 7}); }, "3:5,7"},
    };
    for (const Case& k : cases) {
        // For twoInts this builds: got = nil h.twoInts = function(a, b) got = a .. ',' .. b end.
        // Clearing got first keeps a callback that was not called from passing with the text of an
        // earlier row.
        run(std::string("got = nil h.") + k.field + " = function" + k.body + " end");
        k.call();
        EXPECT_EQ(eval("got"), k.expected) << k.field;
    }
}

TEST_F(Callbacks, AnEmptyCallbackIsSkippedAndReadsBackAsNil) {
    Counter* c = makeCounter();
    c->callDone();  // never set
    run("done = 0 f = function() done = done + 1 end c.onDone = f");
    // Reading the field gives back the same Lua function, not a wrapper around it.
    EXPECT_TRUE(truth("rawequal(c.onDone, f)"));
    c->callDone();
    EXPECT_EQ(num("done"), 1);
    run("c.onDone = nil");
    c->callDone();
    EXPECT_EQ(num("done"), 1);
    EXPECT_EQ(eval("c.onDone"), "nil");
    // Assigning nil in the script leaves the C++ side empty as well, so C++ code can test the
    // callback before calling it.
    EXPECT_FALSE(static_cast<bool>(c->onDone));
    EXPECT_EQ(errorOf("c.onDone = 5"), "test:1: bad value for 'onDone' of Counter (function expected, got number)");
}

TEST_F(Callbacks, CppFunctionsAreCallbacksToo) {
    int calls = 0;
    ScriptCallback<int> cb([&](int n) { calls += n; });
    cb(4);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(cb.isScript());
}

TEST_F(Callbacks, ALuaErrorInACallbackSurfacesAsLuaError) {
    Counter* c = makeCounter();
    // failing is a named function called by the callback, so the traceback has a name to show for
    // the place where the nil was indexed.
    run("function failing() local t = nil; return t.x end\nc.onDone = function() failing() end");
    try {
        c->callDone();
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("attempt to index"), std::string::npos) << e.what();
        EXPECT_NE(e.trace().find("in function 'failing'"), std::string::npos) << e.trace();
    }
    // The state is fine afterwards.
    EXPECT_EQ(num("1 + 2"), 3);
}

namespace {
// Calls its callback from the engine's update hook, as widgets do.
class UpdateCaller : public Component {
    QUARN_OBJECT(UpdateCaller, Component)
public:
    ScriptCallback<int> onFrame;
    int frames = 0;
    // The count goes up before the call, so the first update passes 1.
    void onUpdate() override { onFrame(++frames); }
};
}  // namespace

TEST_F(Callbacks, AScriptErrorRaisedInsideAnEngineHookIsLoggedAndTheNextFrameRuns) {
    auto* caller = SceneObject::create("caller")->addComponent<UpdateCaller>();
    // check stands on the second line of the chunk, hence test:2: in the expected message. It
    // fails for 1 alone, so later frames show whether the callback is still being called.
    run("seen = {}\nfunction check(n) if n == 1 then error('first frame fails') end seen[#seen + 1] = n end");
    caller->onFrame = scriptCallbackFrom<int>(lua->getFunction("check"));
    LogCapture log;
    // The error does not leave tick: it ends up in the log as one Exception entry, with the
    // component's type in front of the Lua message.
    engine.tick(1.0 / 60);
    ASSERT_EQ(log.count(LogLevel::Exception), 1u);
    EXPECT_EQ(log.entries()[0].message, "UpdateCaller: test:2: first frame fails");
    EXPECT_NE(log.entries()[0].stackTrace.find("test:2:"), std::string::npos)
        << log.entries()[0].stackTrace;
    // Two more frames pass 2 and 3 to the same callback. One failure must not switch the component
    // off, and the number of logged exceptions stays at 1.
    engine.tick(1.0 / 60);
    engine.tick(1.0 / 60);
    EXPECT_EQ(eval("table.concat(seen, ',')"), "2,3");
    EXPECT_EQ(log.count(LogLevel::Exception), 1u);
}

TEST_F(Callbacks, CallbacksOutliveTheirStateAndAreThenSkipped) {
    Counter* c = makeCounter();
    run("c.onDone = function() error('must not run') end");
    // A second copy held in C++, so that both it and the component's own field are checked once
    // the state is gone.
    ScriptCallback<> kept = c->onDone;
    // The binding object is let go while the raw state is still open, then the state is closed and
    // L cleared so that nothing reaches the closed state through it.
    lua.reset();
    lua_close(L);
    L = nullptr;
    // The copy has turned empty without being reset by hand. Its Lua function would raise an error
    // if it ran, so the calls below must return without reaching it.
    EXPECT_FALSE(static_cast<bool>(kept));
    kept();       // skipped: the raw state is gone
    c->callDone();
}

// Each way a script can reach itself again through the engine ends in a Lua error (never a native stack
// overflow), the state stays usable, and the error names what recursed.
TEST_F(Events, RecursionThroughEventsAndCallbacksIsStoppedWithAnErrorNamingTheEvent) {
    makeCounter();  // the scripts reach it as `c`
    struct Case {
        const char* label;
        const char* setup;    // leaves `start`, a function that begins the recursion
        const char* names;    // the error names this
    };
    // The first three loops pass through an event and are stopped by its own limit, 64 in the
    // message of the first row. The events made with New belong to no field, so their message can
    // only say "an event". The last loop contains no event, so the limit on nested calls into Lua
    // stops it at 256. The nesting at the end of the test stops at 50, which is below both limits.
    const Case cases[] = {
        {"listener invoking its own event", "c.onPing:AddListener(function() c.onPing:Invoke() end)\n"
                                            "start = function() c.onPing:Invoke() end",
         "the event Counter.onPing was invoked from inside its own listeners 64 times over"},
        {"listener calling a method that invokes its event", "c.onCount:AddListener(function(n) c:Fire(n + 1) end)\n"
                                                             "start = function() c:Fire(1) end",
         "the event Counter.onCount was invoked from inside its own listeners"},
        {"two events invoking each other", "local e1, e2 = ScriptEvent.New(), ScriptEvent.New()\n"
                                           "e1:AddListener(function() e2:Invoke() end)\n"
                                           "e2:AddListener(function() e1:Invoke() end)\n"
                                           "start = function() e1:Invoke() end",
         "an event was invoked from inside its own listeners"},
        {"callback calling the method that calls it", "c.onDone = function() c:CallDone() end\n"
                                                      "start = function() c:CallDone() end",
         "calls from the engine into Lua are nested 256 deep"},
    };
    for (const Case& k : cases) {
        // Listeners and the callback left by the previous row would join in the next recursion and
        // could change which limit is met first, so they are cleared before the setup runs.
        run(std::string("c.onPing:RemoveAllListeners() c.onCount:RemoveAllListeners() c.onDone = nil\n") + k.setup);
        std::string error = errorOf("start()");
        // Just the part that names the culprit is searched for, and the printed text is cut at 300
        // characters to keep a failure readable.
        EXPECT_NE(error.find(k.names), std::string::npos) << k.label << ": " << error.substr(0, 300);
        run("ok_after = 1 + 1");  // the state still runs code
        EXPECT_EQ(num("ok_after"), 2) << k.label;
    }
    // Nesting that ends on its own is not affected.
    run(R"(
        c.onCount:RemoveAllListeners()
        depth = 0
        c.onCount:AddListener(function(n) depth = n if n < 50 then c:Fire(n + 1) end end)
        c:Fire(1)
        assert(depth == 50, depth)
    )");
}
