// The tween classes as scripts see them: steps and parts built by a script, Play with its optional arguments
// and callback, the read-only flag, the scale direction enumeration, and C++ failures arriving as Lua errors.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "layer/ui/tween/UIFadeTweener.h"
#include "layer/ui/tween/UIGroupFadeTweener.h"
#include "layer/ui/tween/UIMoveTweener.h"
#include "layer/ui/tween/UIScaleTweener.h"
#include "layer/ui/tween/UiTweenModule.h"
#include "layer/ui/tween/UITweenSequence.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "tests/layer/ui_tween/UiTweenTestSupport.h"

namespace quarn {
namespace {

// Only the tween module is listed here. The shared pointer keeps the registry alive for the Lua
// state that binds it.
std::shared_ptr<const rt::ClassRegistry> tweenRegistry() { return rt::registryFor({&layerUiTweenModule}); }

// Fixture with a real Lua state beside the engine objects of the base class. The constructor binds
// the classes before it starts the state, so a chunk run by a test already finds the tween tables.
class TweenScripts : public quarn::test::UiTweenTest {
protected:
    TweenScripts() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua = std::make_unique<rt::LuaState>(L);
        lua->bindClasses(tweenRegistry());
        lua->start();
    }
    // The wrapper works on L, so it has to go before lua_close. Left to the implicit member
    // destruction, it would be destroyed after this body, on a state already closed.
    ~TweenScripts() override {
        lua.reset();
        lua_close(L);
    }
    // Collection follows the base teardown and runs while the state is still open, so handles that
    // scripts left behind are dealt with before the destructor closes it.
    void TearDown() override {
        UiTweenTest::TearDown();
        lua->collect();
    }
    // A failed assert in a chunk leaves here as rt::LuaError and fails the test. The chunk name
    // "test" shows up in messages as [string "test"], which one expected text below relies on.
    void run(const std::string& code) { lua->runChunk(code, "test"); }
    // lua_setglobal pops the pushed value, so the stack is as high afterwards as before.
    void global(const char* name, rt::Object* object) {
        lua->pushObject(object);
        lua_setglobal(L, name);
    }
    // A child of the panel with a linear move tweener from (0, 0) to (100, 0), known to Lua by `name`.
    UIMoveTweener* mover(const char* name) {
        rt::SceneObject* o = uiObject(name, panel);
        auto* m = o->addComponent<UIMoveTweener>();
        // reset() runs before the fields are assigned. It also gives the tweener its target, the
        // object's own rect, which the tests read back through target.
        m->reset();
        m->to = {100, 0};
        m->easeType = 1;
        global(name, m);
        return m;
    }

    // Owned by the fixture: created in the constructor's initialiser list and closed in the
    // destructor.
    lua_State* L;
    std::unique_ptr<rt::LuaState> lua;
    // Must stay above seq, whose initialiser adds a component to this panel; members are
    // initialised in the order they are declared.
    rt::SceneObject* panel = uiObject("panel");
    UITweenSequence* seq = panel->addComponent<UITweenSequence>();
};

TEST_F(TweenScripts, TheSequenceRecordsLiveInTheSequenceTable) {
    run("assert(UITweenSequence.Param and UITweenSequence.ParamList, 'the records live in the sequence table')");
}

TEST_F(TweenScripts, AScriptBuildsTheStepsAndPlaysThem) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* b = mover("b");
    UIMoveTweener* c = mover("c");
    global("seq", seq);
    // The first step ends at 0 + max(0.3, 0.5) = 0.5 s, the second at 0.4 + 0.2 = 0.6 s, so Play
    // returns 0.6. The comparison has a tolerance because the delays and durations pass through
    // C++ floats. The variables done and length are Lua globals on purpose: a local would not be
    // visible to the later chunks.
    run(R"(
        local first = UITweenSequence.ParamList.New()
        assert(first.delay == 0 and #first.list == 0)
        first.list = { UITweenSequence.Param.New(a, 0.3), UITweenSequence.Param.New(b, 0.5) }
        local second = UITweenSequence.ParamList.New()
        second.delay = 0.4
        local part = UITweenSequence.Param.New(nil, 0)
        part.tweener = c
        part.duration = 0.2
        second.list = { part }
        seq.playList = { first, second }
        assert(#seq.playList == 2 and #seq.playList[1].list == 2)
        assert(seq.playList[2].list[1].tweener == c)
        done = 0
        length = seq:Play(function() done = done + 1 end)
        assert(math.abs(length - 0.6) < 1e-6, length)
        assert(seq.isPlaying)
    )");
    startTweens();
    // The checks at 0.58 and 0.62 enclose the expected end at 0.6 s.
    runTo(0.58);
    run("assert(done == 0 and seq.isPlaying)");
    runTo(0.62);
    run("assert(done == 1 and not seq.isPlaying)");
    EXPECT_EQ(a->target->anchoredPosition().x, 100.0f);
    EXPECT_EQ(b->target->anchoredPosition().x, 100.0f);
    EXPECT_EQ(c->target->anchoredPosition().x, 100.0f);
}

TEST_F(TweenScripts, InPlaceChangesToTheStepsReachTheSequence) {
    mover("a");  // reached from Lua as the global a
    UIMoveTweener* b = mover("b");
    global("seq", seq);
    // Indexing playList from Lua must yield the sequence's own steps and parts, not copies.
    // Otherwise the assignments to delay and duration and both table.insert calls would be lost.
    run(R"(
        local first = UITweenSequence.ParamList.New()
        first.list = { UITweenSequence.Param.New(a, 0.3) }
        seq.playList = { first }
        seq.playList[1].delay = 0.5
        seq.playList[1].list[1].duration = 0.25
        local second = UITweenSequence.ParamList.New()
        table.insert(seq.playList, second)
        table.insert(seq.playList[2].list, UITweenSequence.Param.New(b, 0.125))
        length = seq:Play()
    )");
    // Reading the C++ vectors directly proves that the edits arrived there and not just in a
    // Lua-side table.
    ASSERT_EQ(seq->playList.size(), 2u);
    EXPECT_EQ(seq->playList[0].delay, 0.5f);
    ASSERT_EQ(seq->playList[0].list.size(), 1u);
    EXPECT_EQ(seq->playList[0].list[0].duration, 0.25f);
    ASSERT_EQ(seq->playList[1].list.size(), 1u);
    EXPECT_EQ(seq->playList[1].list[0].tweener.get(), b);
    // The first step ends at 0.5 + 0.25 = 0.75 s, the second at 0.125 s. These numbers are exact
    // in binary, so plain equality works here.
    run("assert(length == 0.75, length)");  // Play saw the changes made just before it
}

TEST_F(TweenScripts, APlayFailureNamesTheSequencesObjectThePartAndTheFieldOnce) {
    mover("a");
    auto* fade = uiObject("Fade", panel)->addComponent<UIGroupFadeTweener>();
    global("fade", fade);
    global("seq", seq);
    // The lambda turns the exception into text. If nothing is thrown, the result is "<no error>",
    // and the comparison below fails with a readable difference.
    const std::string e = [&] {
        try {
            run(R"(
                local step = UITweenSequence.ParamList.New()
                step.list = { UITweenSequence.Param.New(a, 0.2), UITweenSequence.Param.New(fade, 0.2) }
                seq.playList = { step }
                seq:Play()
            )");
        } catch (const rt::LuaError& error) {
            return std::string(error.what());
        }
        return std::string("<no error>");
    }();
    EXPECT_EQ(e, "[string \"test\"]:5: UITweenSequence.Play on '/panel': step 1, part 2: UIGroupFadeTweener has no "
                 "target");
}

TEST_F(TweenScripts, PlayTakesItsTrailingArgumentsOrTheirDefaults) {
    mover("a");
    global("seq", seq);
    // The calls cover no arguments, the first two, and all three. The extra delay of 1.0 is left
    // out of the returned length, which stays 0.25, but the reverse play really ends at 1.0 + 0.25
    // = 1.25 s, between the checks at 1.0 and 1.27.
    run(R"(
        local step = UITweenSequence.ParamList.New()
        step.list = { UITweenSequence.Param.New(a, 0.25) }
        seq.playList = { step }
        seq.reversePlayList = { step }
        assert(math.abs(seq:Play() - 0.25) < 1e-6)
        assert(math.abs(seq:Play(nil, true) - 0.25) < 1e-6)
        reversed = false
        assert(math.abs(seq:PlayReverse(function() reversed = true end, true, 1.0) - 0.25) < 1e-6)
    )");
    startTweens();
    runTo(1.0);
    run("assert(not reversed)");
    runTo(1.27);
    run("assert(reversed)");
}

TEST_F(TweenScripts, TheFlagIsReadOnlyForScripts) {
    global("seq", seq);
    // The error has to name the field, so that a script author sees which assignment was refused.
    run(R"(
        local ok, err = pcall(function() seq.isPlaying = true end)
        assert(not ok and tostring(err):find('isPlaying'), tostring(err))
    )");
    EXPECT_FALSE(seq->isPlaying());
}

TEST_F(TweenScripts, TweenersAreDrivenThroughTheirOwnTableAndTheBase) {
    UIMoveTweener* a = mover("a");
    rt::SceneObject* grow = object("grow");
    auto* scale = grow->addComponent<UIScaleTweener>();
    global("scale", scale);
    global("grow", grow);
    // UITweenerBase.Play is called with a derived tweener as its argument, which works only if the
    // base table accepts derived objects. Both Init calls put the targets into their start state
    // before any tween runs.
    run(R"(
        a.from = Vector2.New(10, 20)
        a.to = Vector2.New(30, 20)
        a.easeType = 1
        a:Init()
        local t = UITweenerBase.Play(a, 0.5)
        assert(t:IsActive() and math.abs(t.duration - 0.5) < 1e-6)
        scale.target = grow
        scale.direction = UIScaleTweener.eDirection.Both
        assert(scale.direction == UIScaleTweener.eDirection.Both)
        assert(UIScaleTweener.eDirection.IntToEnum(1) == UIScaleTweener.eDirection.Vertical)
        scale.from = Vector3.New(0, 0, 0)
        scale.to = Vector3.New(2, 2, 2)
        scale.keepAlive = true
        scale:Init()
        scale:Play(1.0)
    )");
    // No time has passed yet: x = 10 and scale 0 come from Init.
    EXPECT_EQ(a->target->anchoredPosition().x, 10.0f);
    EXPECT_EQ(scale->direction, UIScaleTweener::eDirection::Both);
    EXPECT_TRUE(scale->keepAlive);
    EXPECT_EQ(grow->localScale().x, 0.0f);
    startTweens();
    runTo(0.25);
    // Linear from 10 to 30 over 0.5 s gives 10 + 20 * 0.25 / 0.5 = 20 at the halfway point.
    EXPECT_EQ(a->target->anchoredPosition().x, 20.0f);
    runTo(1.02);
    EXPECT_EQ(grow->localScale().y, 2.0f);
}

TEST_F(TweenScripts, ComponentsFoundAgainCompareEqualAndADestroyedOneReadsAsGone) {
    UIMoveTweener* a = mover("a");
    global("aObject", a->sceneObject());
    // GetComponent returns a value that must equal the global set earlier, whether it is asked for
    // the exact class or for the base.
    run("assert(aObject:GetComponent(UIMoveTweener) == a and aObject:GetComponent(UITweenerBase) == a)");
    // Lua still holds the global a after this, so the handle itself has to report that its object
    // is gone.
    engine.destroyNow(a);
    run("assert(not Object.IsValid(a))");
}

TEST_F(TweenScripts, FailuresOfThePlayAndTheCellOperationsBecomeLuaErrors) {
    global("seq", seq);
    rt::SceneObject* cell = uiObject("cell", panel);
    global("cell", cell);
    // The step has two parts so that index 2 is in range; a number outside the list would be
    // ignored and the missing UIMoveTweener never reported. pcall gets the method and seq
    // separately, which stands for the colon call. Both parts lack a tweener, and the error names
    // the first.
    run(R"(
        local step = UITweenSequence.ParamList.New()
        step.list = { UITweenSequence.Param.New(nil, 0.2), UITweenSequence.Param.New(nil, 0.2) }
        seq.playList = { step }
        seq.reversePlayList = { step }
        local ok, err = pcall(seq.Play, seq)
        assert(not ok and tostring(err):find('step 1, part 1 has no tweener'), tostring(err))
        ok, err = pcall(seq.AddPlayMoveReverseList, seq, 2, cell, 0.3, 150)
        assert(not ok and tostring(err):find('UIMoveTweener'), tostring(err))
        ok, err = pcall(seq.AddPlayMoveList, seq, 1, nil, 0.3, 150)
        assert(not ok, 'a cell is required')
    )");
    // The refused Play must not leave the sequence marked as playing.
    EXPECT_FALSE(seq->isPlaying());
}

}  // namespace
}  // namespace quarn
