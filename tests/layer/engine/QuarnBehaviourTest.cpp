// The script-bound component: which dispatcher events arrive, in which order, for each way of binding, and
// what happens when the dispatcher is missing or failing or the host has quit.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "layer/engine/QuarnBehaviour.h"
#include "layer/engine/QuarnEngine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/LuaState.h"
#include "tests/layer/engine/HostTestSupport.h"

namespace quarn::test {
namespace {

using Events = std::vector<std::pair<int, int>>;

Events take() {
    Events events = std::move(recordedEvents());
    // A moved-from vector has no guaranteed content, so it is cleared explicitly. Each call thus
    // returns just the events since the previous one.
    recordedEvents().clear();
    return events;
}

class BehaviourTest : public HostTest {
protected:
    // The order matters: the base makes the folder, the engine must exist before its clocks are
    // touched, the core choice and the game files must be in place before go(), and the dispatcher
    // needs the Lua state that go() creates. A fatal failure here makes GoogleTest skip the test
    // body.
    void SetUp() override {
        HostTest::SetUp();
        makeEngine();
        // No physics steps unless a test asks for them, so the event lists show one frame's hooks only.
        engine_->clocks().setFixedDeltaTime(1000);
        useRealCore();
        folder_->writeGame("Game = {}\nfunction Game.Tick() end\n");
        QuarnEngine::go();
        ASSERT_NE(QuarnEngine::luaState(), nullptr) << QuarnEngine::lastStartError();
        installRecordingDispatcher();
        take();
    }

    QuarnBehaviour* attach(const char* name = "bound", bool active = true) {
        rt::SceneObject* object = rt::SceneObject::create(name);
        // Set before the component is added, so with active = false the component never sees an
        // active owner.
        object->setActive(active);
        return object->addComponent<QuarnBehaviour>();
    }

    // Makes `behaviour` the Lua global `name`.
    void expose(QuarnBehaviour* behaviour, const char* name) {
        rt::LuaState& lua = *QuarnEngine::luaState();
        lua.pushObject(behaviour);
        // Pops the pushed object, which leaves the host's stack as it was.
        lua_setglobal(lua.raw(), name);
    }
};

// The pairs are (code, id). As these tests use them, 1 is awake, 6 enable, 2 start, 3 update, 5
// fixed update, 7 disable and 8 destroy; 4 comes after the updates of the same frame.
TEST_F(BehaviourTest, BindRightAfterAttachSendsAwakeAndEnableThenTheEngineSendsStartAndUpdate) {
    QuarnBehaviour* b = attach();
    EXPECT_EQ(take(), Events{});

    b->bindClass("Ship", 7);
    EXPECT_EQ(take(), (Events{{1, 7}, {6, 7}}));

    tick();
    EXPECT_EQ(take(), (Events{{2, 7}, {3, 7}, {4, 7}}));
    tick();
    EXPECT_EQ(take(), (Events{{3, 7}, {4, 7}}));
}

TEST_F(BehaviourTest, BindAfterTheFirstFrameReplaysAwakeEnableStartAndOneUpdate) {
    QuarnBehaviour* b = attach();
    tick(2);
    EXPECT_EQ(take(), Events{});

    // The two frames already passed, so binding itself has to deliver what was missed: 1, 6, 2 and
    // a single 3, however many frames went by, and no 4. The next tick then sends no second start.
    b->bindClass("Ship", 4);
    EXPECT_EQ(take(), (Events{{1, 4}, {6, 4}, {2, 4}, {3, 4}}));

    tick();
    EXPECT_EQ(take(), (Events{{3, 4}, {4, 4}}));
}

TEST_F(BehaviourTest, BoundOnAnInactiveObjectItWaitsForActivation) {
    QuarnBehaviour* b = attach("sleeping", /*active=*/false);
    // Binding on an inactive object is accepted but silent, and so is the tick. Awake and enable
    // come from the activation, and start waits for the tick after it.
    b->bindClass("Ship", 9);
    tick();
    EXPECT_EQ(take(), Events{});

    b->owner().setActive(true);
    EXPECT_EQ(take(), (Events{{1, 9}, {6, 9}}));

    tick();
    EXPECT_EQ(take(), (Events{{2, 9}, {3, 9}, {4, 9}}));
}

TEST_F(BehaviourTest, BindingAgainChangesNothing) {
    QuarnBehaviour* b = attach();
    b->bindClass("First", 1);
    take();

    b->bindClass("Second", 2);
    EXPECT_EQ(take(), Events{});
    tick();
    EXPECT_EQ(take(), (Events{{2, 1}, {3, 1}, {4, 1}}));
    // The first binding wins: the id stays 1, and the second call neither replays awake nor
    // changes later events.
    EXPECT_EQ(b->luaId(), 1);
}

TEST_F(BehaviourTest, EmptyClassNameBinds) {
    QuarnBehaviour* b = attach();
    b->bindClass("", 5);
    // An empty name still counts as bound, so the name cannot serve as the test for being bound.
    EXPECT_TRUE(b->bound());
    EXPECT_EQ(take(), (Events{{1, 5}, {6, 5}}));
}

// luaId is Lua source text pasted into the call, so each number passes through Lua's own parser
// before it reaches BindClass.
struct IdCase {
    const char* luaId;
    int expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// IdCase. Failures then show the literal instead of raw bytes.
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.luaId; }

class BehaviourIdTest : public BehaviourTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(BehaviourIdTest, ScriptIdIsTruncatedTowardZero) {
    expose(attach(), "b");
    ASSERT_EQ(luaRun(std::string("b:BindClass('Ship', ") + GetParam().luaId + ")"), "");
    Events events = take();
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(events.empty());
    for (const auto& [code, id] : events) EXPECT_EQ(id, GetParam().expected) << "code " << code;
}

INSTANTIATE_TEST_SUITE_P(Numbers, BehaviourIdTest,
                         ::testing::Values(IdCase{"3.9", 3}, IdCase{"-3.9", -3}, IdCase{"3", 3}, IdCase{"0.5", 0},
                                           IdCase{"-0.5", 0}, IdCase{"2147483647", 2147483647}));

TEST_F(BehaviourTest, BindClassFromLuaWithWrongArgumentsIsALuaError) {
    expose(attach(), "b");
    std::string error = luaRun("b:BindClass(nil, 1)");
    EXPECT_NE(error.find("bad argument"), std::string::npos) << error;
    EXPECT_NE(error.find("BindClass"), std::string::npos) << error;
    error = luaRun("b:BindClass('Ship')");
    EXPECT_NE(error.find("bad argument"), std::string::npos) << error;
    // Both calls must fail before the component is bound, otherwise awake and enable would show up
    // here.
    EXPECT_EQ(take(), Events{});
}

TEST_F(BehaviourTest, DisableThenEnableSendsDisableThenEnableAndNeverAwakeOrStartAgain) {
    QuarnBehaviour* b = attach();
    b->bindClass("Ship", 3);
    tick();
    take();

    b->setEnabled(false);
    b->setEnabled(true);
    EXPECT_EQ(take(), (Events{{7, 3}, {6, 3}}));

    b->owner().setActive(false);
    b->owner().setActive(true);
    tick();
    // Switching the owner off and on gives the same 7, 6 pair as switching the component. The tick
    // then sends 3 and 4 without a 2, since start was already sent.
    EXPECT_EQ(take(), (Events{{7, 3}, {6, 3}, {3, 3}, {4, 3}}));
}

TEST_F(BehaviourTest, PhysicsStepsSendFixedUpdate) {
    QuarnBehaviour* b = attach();
    b->bindClass("Ship", 2);
    // Uses up the start event, so that the measured frame can begin with a physics step.
    tick();
    take();

    engine_->clocks().setFixedDeltaTime(0.02);
    double before = engine_->clocks().fixedTime();
    tick(1, 0.05);
    // The expected count is taken from the clock, because time left over from the earlier tick may
    // add a step to the two that fit into 0.05 s. Adding 0.5 rounds to nearest: a quotient of
    // 1.9999 becomes 2, not 1.
    int steps = static_cast<int>((engine_->clocks().fixedTime() - before) / 0.02 + 0.5);
    Events events = take();
    int fixed = 0;
    for (const auto& [code, id] : events) fixed += code == 5 ? 1 : 0;
    EXPECT_GE(steps, 2);
    EXPECT_EQ(fixed, steps);
    EXPECT_EQ(events.front(), (std::pair<int, int>{5, 2})) << "physics steps come before the update";
}

TEST_F(BehaviourTest, DestructionSendsDisableThenDestroy) {
    QuarnBehaviour* b = attach();
    b->bindClass("Ship", 8);
    tick();
    take();

    engine_->destroy(&b->owner());
    // The request is made first and a frame is run before looking. That frame may send other
    // events too, so only the last two are checked.
    tick();
    Events events = take();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], (std::pair<int, int>{7, 8}));
    EXPECT_EQ(events.back(), (std::pair<int, int>{8, 8}));
}

TEST_F(BehaviourTest, UnboundComponentsSendNothing) {
    QuarnBehaviour* b = attach();
    tick(2);
    b->setEnabled(false);
    // The unbound component goes through enable, frames, disable and destruction, and none of it
    // may reach the dispatcher.
    engine_->destroyNow(&b->owner());
    EXPECT_EQ(take(), Events{});
}

TEST_F(BehaviourTest, CopyOfABoundTemplateStartsUnbound) {
    QuarnBehaviour* b = attach("template");
    b->bindClass("Ship", 6);
    // Drops the template's own 1 and 6, so that a 1 or 6 seen later could only come from the copy.
    take();

    rt::SceneObject* copy = rt::SceneObject::copy(b->owner());
    tick();
    Events events = take();
    for (const auto& [code, id] : events) EXPECT_EQ(id, 6);
    EXPECT_EQ(events, (Events{{2, 6}, {3, 6}, {4, 6}})) << "only the template speaks";
    EXPECT_FALSE(copy->getComponent<QuarnBehaviour>()->bound());
}

TEST_F(BehaviourTest, EventsAfterTheHostQuitReachNoScript) {
    QuarnBehaviour* b = attach();
    b->bindClass("Ship", 1);
    tick();
    take();

    quit();  // the host's quit hook runs before the components are torn down

    EXPECT_EQ(QuarnEngine::luaState(), nullptr);
    EXPECT_EQ(take(), Events{}) << "disable and destroy of the teardown were dropped";
}

TEST_F(BehaviourTest, EventsAfterTheHostQuitAreDroppedWithoutAReport) {
    rt::SceneObject* object = rt::SceneObject::create("later");
    QuarnBehaviour* b = object->addComponent<QuarnBehaviour>();
    QuarnEngine::instance->onApplicationQuit();  // the host alone quits; the component lives on
    // Cleared after the quit, so the count below covers just the calls made on the surviving
    // component.
    log_->clear();

    b->bindClass("Ship", 1);
    b->setEnabled(false);
    b->setEnabled(true);

    EXPECT_EQ(take(), Events{});
    EXPECT_EQ(log_->count(rt::LogLevel::Error), 0u);
}

TEST_F(BehaviourTest, MissingDispatcherIsReportedAndLookedUpAgainLater) {
    ASSERT_EQ(luaRun("__quarn_behaviour__event__ = nil"), "");
    // A dispatcher that was found is kept, so changing the global takes effect for certain only
    // after it is forgotten.
    QuarnBehaviour::forgetDispatcher();
    QuarnBehaviour* b = attach();
    log_->clear();

    b->bindClass("Ship", 2);
    EXPECT_EQ(take(), Events{});
    EXPECT_TRUE(log_->contains("__quarn_behaviour__event__"));
    EXPECT_GE(log_->count(rt::LogLevel::Error), 1u);

    // There is no forgetDispatcher call this time: a failed lookup is not kept, and the next event
    // finds the new function. The 1 and 6 sent while it was missing are lost, not replayed.
    ASSERT_EQ(luaRun("function __quarn_behaviour__event__(code, id) test_record(code, id) end"), "");
    tick();
    EXPECT_EQ(take(), (Events{{2, 2}, {3, 2}, {4, 2}}));
}

TEST_F(BehaviourTest, DispatcherIsLookedUpOnceAndShared) {
    QuarnBehaviour* a = attach("a");
    QuarnBehaviour* b = attach("b");
    a->bindClass("A", 1);
    // Replacing the global after the first lookup does not change what the components call.
    ASSERT_EQ(luaRun("function __quarn_behaviour__event__(code, id) test_record(100 + code, id) end"), "");
    b->bindClass("B", 2);
    // Had the second component looked the global up again, its codes would be 101 and 106.
    EXPECT_EQ(take(), (Events{{1, 1}, {6, 1}, {1, 2}, {6, 2}}));
}

TEST_F(BehaviourTest, LuaErrorInTheDispatcherIsLoggedAndTheComponentKeepsForwarding) {
    ASSERT_EQ(luaRun("function __quarn_behaviour__event__(code, id) "
                     "  test_record(code, id) "
                     "  if code == 3 then error('update failed for ' .. id) end "
                     "end"),
              "");
    QuarnBehaviour::forgetDispatcher();
    QuarnBehaviour* b = attach();
    b->bindClass("Ship", 5);
    take();

    tick();
    EXPECT_TRUE(log_->contains("update failed for 5"));
    // The dispatcher records before it raises, so the failing 3 is still listed. The 4 after it
    // shows that the error does not end the frame's events.
    EXPECT_EQ(take(), (Events{{2, 5}, {3, 5}, {4, 5}}));
    tick();
    EXPECT_EQ(take(), (Events{{3, 5}, {4, 5}}));
}

TEST_F(BehaviourTest, DispatcherErrorsCarryTheLuaTraceback) {
    ASSERT_EQ(luaRun("local function inner(id) error('bad ship ' .. id) end "
                     "function __quarn_behaviour__event__(code, id) if code == 3 then inner(id) end end"),
              "");
    QuarnBehaviour::forgetDispatcher();
    QuarnBehaviour* b = attach();
    b->bindClass("Ship", 12);
    // Binding here sends just 1 and 6, which this dispatcher ignores; the error must come from the
    // update in the tick.
    log_->clear();

    tick();

    bool found = false;
    for (const auto& entry : log_->entries()) {
        if (entry.message.find("bad ship 12") == std::string::npos) continue;
        found = true;
        EXPECT_NE(entry.stackTrace.find("stack traceback"), std::string::npos) << entry.stackTrace;
        EXPECT_NE(entry.stackTrace.find("inner"), std::string::npos) << entry.stackTrace;
    }
    // The loop skips entries that do not match, so without this flag a missing report would go
    // unnoticed.
    EXPECT_TRUE(found);
}

TEST_F(BehaviourTest, DispatcherThatBindsAnotherComponentGetsItsEventsInOrder) {
    QuarnBehaviour* first = attach("first");
    QuarnBehaviour* second = attach("second");
    expose(second, "second");
    ASSERT_EQ(luaRun("function __quarn_behaviour__event__(code, id) "
                     "  test_record(code, id) "
                     "  if id == 1 and code == 6 then second:BindClass('Second', 2) end "
                     "end"),
              "");
    QuarnBehaviour::forgetDispatcher();

    // The second binding happens inside the dispatcher call for the first component's enable. That
    // event is recorded before the nested BindClass runs, so the second component's pair follows
    // it.
    first->bindClass("First", 1);

    EXPECT_EQ(take(), (Events{{1, 1}, {6, 1}, {1, 2}, {6, 2}}));
    tick();
    // Events are grouped by stage, not by component: both starts, then both updates, then both 4s.
    EXPECT_EQ(take(), (Events{{2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}));
}

TEST_F(BehaviourTest, ComponentsCompareByEngineObjectEqualityInLua) {
    QuarnBehaviour* b = attach();
    expose(b, "b1");
    expose(b, "b2");
    EXPECT_EQ(luaValue("b1 == b2"), "true");
    // rawequal bypasses any __eq metamethod, so pushing the same component twice must have given
    // the same Lua value.
    EXPECT_EQ(luaValue("rawequal(b1, b2)"), "true");
    engine_->destroyNow(&b->owner());
    EXPECT_EQ(luaValue("b1 == nil"), "false");  // a userdata never equals nil in Lua itself
    // Destroying the object leaves the Lua value behind, so a script has to ask IsValid instead of
    // comparing with nil.
    EXPECT_EQ(luaValue("Object.IsValid(b1)"), "false");
}

}  // namespace
}  // namespace quarn::test
